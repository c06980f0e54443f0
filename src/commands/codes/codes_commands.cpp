/*
 * Redeems a code entered on the page: the required string key code is read, then the service's
 * reply or error goes out through answer_reply.
 */
#include "commands/codes/codes_commands.hpp"

#include "commands/answers.hpp"
#include "services/codes/codes_service.hpp"

namespace bv {

Task<CommandOutcome> codes_redeem(AuthState state, Json args) {
  auto read = read_arguments("codes_redeem", std::move(args), Required<std::string>{"code"});
  if (!read) co_return reject_arguments(read.error());
  co_return answer_reply(co_await redeem_code(std::move(state), std::move(std::get<0>(*read))));
}

}  // namespace bv
