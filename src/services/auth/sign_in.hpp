#pragma once

#include <string>

#include "core/app_error.hpp"
#include "core/json.hpp"
#include "core/records.hpp"
#include "runtime/task.hpp"
#include "services/auth/auth_state.hpp"

namespace bv {

// Sign-up and sign-in, authorised with the held token; the reply becomes the held session.
[[nodiscard]] Task<Result<PersistedSession>> register_user(AuthState state, std::string username,
                                                           std::string password,
                                                           std::string display_name);
[[nodiscard]] Task<Result<PersistedSession>> login_user(AuthState state, std::string username,
                                                        std::string password);

// Turns an accepted sign-up or sign-in reply into the new session: saved first, then held, one
// reply at a time, so the session held is the one saved last. The held device_id carries over;
// a failure leaves the held session as it was.
[[nodiscard]] Task<Result<PersistedSession>> apply_auth_response(AuthState state, Json reply);

// Refreshes the held session's user from the server and saves it under the write lock.
[[nodiscard]] Task<Result<PersistedSession>> refresh_user(AuthState state);

// Tells the server (best effort), clears the held session and removes the session file.
[[nodiscard]] Task<void> logout_user(AuthState state);

}  // namespace bv
