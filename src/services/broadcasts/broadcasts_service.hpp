#pragma once

#include <cstdint>

#include "core/app_error.hpp"
#include "core/json.hpp"
#include "runtime/task.hpp"
#include "services/auth/auth_state.hpp"

namespace bv {

// Admin broadcasts; which ones count as read is the server's business.
[[nodiscard]] Task<Result<Json>> list_broadcasts(AuthState state);
[[nodiscard]] Task<Result<Json>> acknowledge_broadcast(AuthState state, std::int64_t broadcast_id);

}  // namespace bv
