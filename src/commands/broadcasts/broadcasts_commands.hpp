/*
 * Declares the two broadcast commands with the CommandFn signature.
 */
#pragma once

#include "commands/command.hpp"

namespace bv {

Task<CommandOutcome> broadcasts_list(AuthState state, Json args);
Task<CommandOutcome> broadcasts_ack(AuthState state, Json args);

}  // namespace bv
