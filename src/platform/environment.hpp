#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bv {

// A process environment variable, or none when unset.
[[nodiscard]] std::optional<std::string> environment_variable(const char* name);

// The same, but only when the value is valid Unicode text (UTF-8); a value that is not counts
// as unset, as an unpaired surrogate does on Windows.
[[nodiscard]] std::optional<std::string> environment_text(const char* name);

// The device's identity as the Windows variables "COMPUTERNAME" and "USERNAME" give it. A set
// variable wins even when empty, and one that is not valid text gives none. Where the system
// does not set them (Linux), an unset variable is replaced by the local equivalent: the host
// name, and the login name of the process's user. None when nothing can be found.
[[nodiscard]] std::optional<std::string> computer_name();
[[nodiscard]] std::optional<std::string> user_name();

}  // namespace bv
