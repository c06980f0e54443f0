#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/app_error.hpp"
#include "core/records.hpp"
#include "runtime/async_rw_lock.hpp"
#include "runtime/task.hpp"
#include "services/auth/sign_order.hpp"

namespace bv {

using SessionLock = AsyncRwLock<std::optional<PersistedSession>>;

// The one application state: the held session behind an async reader-writer lock, and the
// order of sign-ins and sign-outs. Copies share both.
struct AuthState {
  std::shared_ptr<SessionLock> session;
  std::shared_ptr<SignOrder> sign_order = std::make_shared<SignOrder>();
};

[[nodiscard]] AuthState make_auth_state();

// The held session's token under a brief read lock (expiry is not looked at), or none.
[[nodiscard]] Task<std::optional<std::string>> current_token(const AuthState& state);
// The same, or AppError::Api{"no_session", "Zavolej nejdřív auth_bootstrap."}.
[[nodiscard]] Task<Result<std::string>> require_token(const AuthState& state);

// A copy of the held session taken under a brief read lock, or none.
[[nodiscard]] Task<std::optional<PersistedSession>> held_session(const AuthState& state);
// Replaces whatever is held with a copy of `session` under a brief write lock.
[[nodiscard]] Task<void> hold_session(const AuthState& state, const PersistedSession& session);

}  // namespace bv
