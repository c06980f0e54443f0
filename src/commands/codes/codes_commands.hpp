/*
 * Declares the code redemption command in the CommandFn shape.
 */
#pragma once

#include "commands/command.hpp"

namespace bv {

Task<CommandOutcome> codes_redeem(AuthState state, Json args);

}  // namespace bv
