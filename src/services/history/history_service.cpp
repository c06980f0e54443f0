/*
 * One session GET of the history list; reply or failure returned unchanged.
 */
#include "services/history/history_service.hpp"

#include "services/auth/session_requests.hpp"

namespace bv {

Task<Result<Json>> list_history(AuthState state) {
  co_return co_await get_with_session(std::move(state), "/history/list.php");
}

}  // namespace bv
