#pragma once

#include <string_view>

#include "commands/command.hpp"
#include "shell/invoke.hpp"

namespace bv {

// The command of that exact name, or nullptr. Allocates nothing.
[[nodiscard]] CommandFn match_command(std::string_view name);

// The invoke handler: starts the named command as a detached task on the worker pool and
// returns true, or declines an unknown name with false.
bool dispatch_command(shell::InvokeRequest request);

}  // namespace bv
