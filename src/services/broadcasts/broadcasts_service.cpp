/*
 * Two thin requests over the session helpers: a GET that lists broadcasts, and a POST that
 * acknowledges one by its id. Replies and failures pass through unchanged.
 */
#include "services/broadcasts/broadcasts_service.hpp"

#include "services/auth/session_requests.hpp"

namespace bv {

namespace {

Json acknowledge_body(std::int64_t broadcast_id) { return {{"broadcast_id", broadcast_id}}; }

}  // namespace

Task<Result<Json>> list_broadcasts(AuthState state) {
  co_return co_await get_with_session(std::move(state), "/broadcasts/list.php");
}

Task<Result<Json>> acknowledge_broadcast(AuthState state, std::int64_t broadcast_id) {
  co_return co_await post_with_session(std::move(state), "/broadcasts/ack.php", acknowledge_body(broadcast_id));
}

}  // namespace bv
