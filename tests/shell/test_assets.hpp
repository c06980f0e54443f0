#pragma once

#include "shell/asset_table.hpp"

namespace bv::test_web {

// The build output of tests/shell/fixture_web, embedded like the product's.
[[nodiscard]] const shell::AssetTable& embedded_assets();

}  // namespace bv::test_web
