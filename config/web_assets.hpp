#pragma once

#include "shell/asset_table.hpp"

namespace bv::web {

// The web interface's build output, embedded by the build.
[[nodiscard]] const shell::AssetTable& embedded_assets();

}  // namespace bv::web
