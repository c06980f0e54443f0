#pragma once

#include <optional>
#include <string>

#include "services/http_client/trusted_roots.hpp"

namespace bv {

// Set only by the test seam (testing.hpp); empty in every shipped run.
[[nodiscard]] std::optional<std::string> base_url_override();
[[nodiscard]] RootStore roots_override();

}  // namespace bv
