#pragma once

#include <optional>
#include <string>

namespace bv {

// A process environment variable, or none when unset.
[[nodiscard]] std::optional<std::string> environment_variable(const char* name);

}  // namespace bv
