/*
 * Declares the five auth commands, each with the CommandFn signature so they can be held as
 * CommandFn pointers.
 */
#pragma once

#include "commands/command.hpp"

namespace bv {

Task<CommandOutcome> auth_bootstrap(AuthState state, Json args);
Task<CommandOutcome> auth_register(AuthState state, Json args);
Task<CommandOutcome> auth_login(AuthState state, Json args);
Task<CommandOutcome> auth_me(AuthState state, Json args);
Task<CommandOutcome> auth_logout(AuthState state, Json args);

}  // namespace bv
