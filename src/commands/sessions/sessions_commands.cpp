/*
 * Command handlers for live sessions. Each one reads its named, typed arguments from the JSON and
 * answers a rejection when reading fails. Otherwise it awaits the matching session service call
 * with the moved auth state and wraps the result as a reply.
 */
#include "commands/sessions/sessions_commands.hpp"

#include "commands/answers.hpp"
#include "services/sessions/sessions_service.hpp"

namespace bv {

Task<CommandOutcome> sessions_poll(AuthState state, Json args) {
  auto read = read_arguments("sessions_poll", std::move(args), Required<std::int64_t>{"sessionId"},
                             Required<std::int64_t>{"sinceMessageId"});
  if (!read) co_return reject_arguments(read.error());
  // Bound by value from the read tuple, so both ids are copies of plain integers.
  auto [session_id, since_message_id] = *read;
  co_return answer_reply(co_await poll_live_session(std::move(state), session_id, since_message_id));
}

Task<CommandOutcome> sessions_send_message(AuthState state, Json args) {
  auto read = read_arguments("sessions_send_message", std::move(args),
                             Required<std::int64_t>{"sessionId"}, Required<std::string>{"body"});
  if (!read) co_return reject_arguments(read.error());
  // Bound by reference so the body string can be moved into the service call instead of copied.
  auto& [session_id, body] = *read;
  co_return answer_reply(co_await send_live_session_message(std::move(state), session_id, std::move(body)));
}

Task<CommandOutcome> sessions_end(AuthState state, Json args) {
  auto read = read_arguments("sessions_end", std::move(args), Required<std::int64_t>{"sessionId"});
  if (!read) co_return reject_arguments(read.error());
  // std::get<0> takes the single sessionId out of the one-element tuple.
  co_return answer_reply(co_await end_live_session(std::move(state), std::get<0>(*read)));
}

}  // namespace bv
