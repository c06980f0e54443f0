/*
 * Declares the three live-session command handlers, each a coroutine over an auth state and JSON
 * arguments.
 */
#pragma once

#include "commands/command.hpp"

namespace bv {

Task<CommandOutcome> sessions_poll(AuthState state, Json args);
Task<CommandOutcome> sessions_send_message(AuthState state, Json args);
Task<CommandOutcome> sessions_end(AuthState state, Json args);

}  // namespace bv
