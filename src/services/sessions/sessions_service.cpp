/*
 * Calls the live support chat endpoints. Polling is a GET with both ids in the query, while
 * sending and ending are POSTs whose body carries session_id. All three go through the
 * authenticated session helpers.
 */
#include "services/sessions/sessions_service.hpp"

#include "services/auth/session_requests.hpp"

namespace bv {

namespace {

Json session_body(std::int64_t session_id) { return {{"session_id", session_id}}; }

}  // namespace

Task<Result<Json>> poll_live_session(AuthState state, std::int64_t session_id, std::int64_t since_message_id) {
  // std::to_string writes plain decimal over the whole signed range; nothing needs encoding.
  std::string path = "/sessions/poll.php?session_id=" + std::to_string(session_id) +
                     "&since_message_id=" + std::to_string(since_message_id);
  co_return co_await get_with_session(std::move(state), std::move(path));
}

Task<Result<Json>> send_live_session_message(AuthState state, std::int64_t session_id, std::string body) {
  Json message = session_body(session_id);
  // For example, session 7 with "hi" sends {"session_id":7,"body":"hi"}; the text goes as a JSON
  // string, unchanged.
  message["body"] = std::move(body);
  co_return co_await post_with_session(std::move(state), "/sessions/messages.php", std::move(message));
}

Task<Result<Json>> end_live_session(AuthState state, std::int64_t session_id) {
  co_return co_await post_with_session(std::move(state), "/sessions/end.php", session_body(session_id));
}

}  // namespace bv
