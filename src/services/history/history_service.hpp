#pragma once

#include "core/app_error.hpp"
#include "core/json.hpp"
#include "runtime/task.hpp"
#include "services/auth/auth_state.hpp"

namespace bv {

// The server's list of the guides this user worked through, unchanged.
[[nodiscard]] Task<Result<Json>> list_history(AuthState state);

}  // namespace bv
