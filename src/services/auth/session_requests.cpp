/*
 * Sends one authenticated GET or POST: the token is taken from the held session first, and its
 * absence ends the call before any request is built.
 */
#include "services/auth/session_requests.hpp"

#include "services/http_client/http_client.hpp"

namespace bv {

Task<Result<Json>> get_with_session(AuthState state, std::string path) {
  auto token = co_await require_token(state);
  if (!token) co_return fail(std::move(token.error()));
  // The token is taken once, before sending; a session replaced during the request does not change
  // it.
  co_return co_await api_get(std::move(path), std::move(*token));
}

Task<Result<Json>> post_with_session(AuthState state, std::string path, Json body) {
  auto token = co_await require_token(state);
  if (!token) co_return fail(std::move(token.error()));
  co_return co_await api_post(std::move(path), std::move(*token), std::move(body));
}

}  // namespace bv
