/*
 * Declares two coroutine command handlers, each taking an auth state and JSON arguments.
 */
#pragma once

#include "commands/command.hpp"

namespace bv {

Task<CommandOutcome> history_list(AuthState state, Json args);
Task<CommandOutcome> guides_report_progress(AuthState state, Json args);

}  // namespace bv
