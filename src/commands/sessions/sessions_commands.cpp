#include "commands/sessions/sessions_commands.hpp"

#include "commands/answers.hpp"

namespace bv {

Task<CommandOutcome> sessions_poll(AuthState /*state*/, Json args) {
  auto read = read_arguments("sessions_poll", std::move(args), Required<std::int64_t>{"sessionId"},
                             Required<std::int64_t>{"sinceMessageId"});
  if (!read) co_return reject_arguments(read.error());
  co_return answer_reply(fail(missing_service("sessions")));
}

Task<CommandOutcome> sessions_send_message(AuthState /*state*/, Json args) {
  auto read = read_arguments("sessions_send_message", std::move(args),
                             Required<std::int64_t>{"sessionId"}, Required<std::string>{"body"});
  if (!read) co_return reject_arguments(read.error());
  co_return answer_reply(fail(missing_service("sessions")));
}

Task<CommandOutcome> sessions_end(AuthState /*state*/, Json args) {
  auto read = read_arguments("sessions_end", std::move(args), Required<std::int64_t>{"sessionId"});
  if (!read) co_return reject_arguments(read.error());
  co_return answer_reply(fail(missing_service("sessions")));
}

}  // namespace bv
