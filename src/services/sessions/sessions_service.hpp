#pragma once

#include <cstdint>
#include <string>

#include "core/app_error.hpp"
#include "core/json.hpp"
#include "runtime/task.hpp"
#include "services/auth/auth_state.hpp"

namespace bv {

// The live support chat, all of it kept by the server; each answers its accepted reply unchanged.

// The chat's state and the messages after `since_message_id`.
[[nodiscard]] Task<Result<Json>> poll_live_session(AuthState state, std::int64_t session_id,
                                                   std::int64_t since_message_id);
[[nodiscard]] Task<Result<Json>> send_live_session_message(AuthState state, std::int64_t session_id,
                                                           std::string body);
[[nodiscard]] Task<Result<Json>> end_live_session(AuthState state, std::int64_t session_id);

}  // namespace bv
