/*
 * Declares diagnostics_submit in the CommandFn shape the commands share.
 */
#pragma once

#include "commands/command.hpp"

namespace bv {

Task<CommandOutcome> diagnostics_submit(AuthState state, Json args);

}  // namespace bv
