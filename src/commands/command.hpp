#pragma once

#include <string>

#include "core/json.hpp"
#include "runtime/task.hpp"
#include "services/auth/auth_state.hpp"

namespace bv {

// How a command task ends: the page's call is resolved or rejected with this JSON text.
struct CommandOutcome {
  bool resolved = false;
  std::string json;
};

// Every command: the shared state and the call's argument value (moved in).
using CommandFn = Task<CommandOutcome> (*)(AuthState state, Json args);

}  // namespace bv
