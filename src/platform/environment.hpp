#pragma once

#include <optional>
#include <string>

namespace bv {

// A process environment variable, or none when unset.
[[nodiscard]] std::optional<std::string> environment_variable(const char* name);

// The same, but only when the value is valid Unicode text (UTF-8); a value that is not counts
// as unset, as an unpaired surrogate does on Windows.
[[nodiscard]] std::optional<std::string> environment_text(const char* name);

}  // namespace bv
