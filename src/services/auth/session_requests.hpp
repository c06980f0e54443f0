#pragma once

#include <string>

#include "core/app_error.hpp"
#include "core/json.hpp"
#include "runtime/task.hpp"
#include "services/auth/auth_state.hpp"

namespace bv {

// One request with the held session's token. Without a session: the "no_session" error of
// require_token, and nothing is sent.
[[nodiscard]] Task<Result<Json>> get_with_session(AuthState state, std::string path);
[[nodiscard]] Task<Result<Json>> post_with_session(AuthState state, std::string path, Json body);

}  // namespace bv
