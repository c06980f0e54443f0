/*
 * Redeems a code with one session POST whose body holds only the code, unaltered; the reply or
 * failure comes back unchanged.
 */
#include "services/codes/codes_service.hpp"

#include "services/auth/session_requests.hpp"

namespace bv {

namespace {

Json redeem_body(std::string code) { return {{"code", std::move(code)}}; }

}  // namespace

Task<Result<Json>> redeem_code(AuthState state, std::string code) {
  co_return co_await post_with_session(std::move(state), "/codes/redeem.php", redeem_body(std::move(code)));
}

}  // namespace bv
