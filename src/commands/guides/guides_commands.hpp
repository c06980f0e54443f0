/*
 * Declares the four guide browsing commands, each in the CommandFn shape.
 */
#pragma once

#include "commands/command.hpp"

namespace bv {

Task<CommandOutcome> guides_list(AuthState state, Json args);
Task<CommandOutcome> guides_detail(AuthState state, Json args);
Task<CommandOutcome> guides_categories(AuthState state, Json args);
Task<CommandOutcome> guides_tags(AuthState state, Json args);

}  // namespace bv
