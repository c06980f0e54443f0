/*
 * Forwards a diagnostics submission to the service.
 */
#include "commands/diagnostics/diagnostics_commands.hpp"

#include "commands/answers.hpp"
#include "services/diagnostics/diagnostics_service.hpp"

namespace bv {

Task<CommandOutcome> diagnostics_submit(AuthState state, Json args) {
  auto read = read_arguments("diagnostics_submit", std::move(args),
                             Optional<std::int64_t>{"sessionId"}, Optional<std::string>{"note"});
  if (!read) co_return reject_arguments(read.error());
  // A key that is absent or null arrives as an empty optional, so the service receives no session
  // id or note rather than the call being rejected.
  auto& [session_id, note] = *read;
  co_return answer_reply(co_await submit_diagnostics(std::move(state), session_id, std::move(note)));
}

}  // namespace bv
