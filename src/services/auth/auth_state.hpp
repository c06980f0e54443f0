#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/app_error.hpp"
#include "core/records.hpp"
#include "runtime/async_rw_lock.hpp"
#include "runtime/task.hpp"

namespace bv {

using SessionLock = AsyncRwLock<std::optional<PersistedSession>>;

// The one application state: the held session behind an async reader-writer lock.
// Copies share the lock.
struct AuthState {
  std::shared_ptr<SessionLock> session;
};

[[nodiscard]] AuthState make_auth_state();

// The held session's token under a brief read lock (expiry is not looked at), or none.
[[nodiscard]] Task<std::optional<std::string>> current_token(const AuthState& state);
// The same, or AppError::Api{"no_session", "Zavolej nejdřív auth_bootstrap."}.
[[nodiscard]] Task<Result<std::string>> require_token(const AuthState& state);

}  // namespace bv
