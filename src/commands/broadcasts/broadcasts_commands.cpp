/*
 * Broadcast commands: listing needs no arguments, acknowledging reads one required integer
 * broadcastId; both pass the server's reply through answer_reply.
 */
#include "commands/broadcasts/broadcasts_commands.hpp"

#include "commands/answers.hpp"
#include "services/broadcasts/broadcasts_service.hpp"

namespace bv {

Task<CommandOutcome> broadcasts_list(AuthState state, Json /*args*/) {
  co_return answer_reply(co_await list_broadcasts(std::move(state)));
}

Task<CommandOutcome> broadcasts_ack(AuthState state, Json args) {
  // A missing key or a non-integer value rejects before any request.
  auto read = read_arguments("broadcasts_ack", std::move(args), Required<std::int64_t>{"broadcastId"});
  if (!read) co_return reject_arguments(read.error());
  co_return answer_reply(co_await acknowledge_broadcast(std::move(state), std::get<0>(*read)));
}

}  // namespace bv
