/*
 * Reads and replaces the held session through the shared async reader-writer lock, copying
 * sessions in and out so no caller keeps a reference past its lock.
 */
#include "services/auth/auth_state.hpp"

namespace bv {

namespace {
constexpr const char* no_session_message = "Zavolej nejdřív auth_bootstrap.";
}

AuthState make_auth_state() { return AuthState{std::make_shared<SessionLock>()}; }

Task<std::optional<std::string>> current_token(const AuthState& state) {
  // The read guard lives until the coroutine returns, so the token is copied out while readers
  // still hold the lock.
  auto guard = co_await state.session->read();
  if (!guard->has_value()) co_return std::nullopt;
  co_return (*guard)->token;
}

Task<Result<std::string>> require_token(const AuthState& state) {
  auto token = co_await current_token(state);
  // Nothing held turns into the "no_session" API error, which session_requests passes on
  // unchanged.
  if (!token) co_return fail(AppError::Api{"no_session", no_session_message});
  co_return std::move(*token);
}

Task<std::optional<PersistedSession>> held_session(const AuthState& state) {
  auto guard = co_await state.session->read();
  if (!guard->has_value()) co_return std::nullopt;
  co_return clone_persisted_session(**guard);
}

Task<void> hold_session(const AuthState& state, const PersistedSession& session) {
  // The write lock waits until every current reader has released, so no reader sees a
  // half-replaced session.
  auto guard = co_await state.session->write();
  *guard = clone_persisted_session(session);
}

}  // namespace bv
