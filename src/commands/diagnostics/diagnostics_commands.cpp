#include "commands/diagnostics/diagnostics_commands.hpp"

#include "commands/answers.hpp"

namespace bv {

Task<CommandOutcome> diagnostics_submit(AuthState /*state*/, Json args) {
  auto read = read_arguments("diagnostics_submit", std::move(args),
                             Optional<std::int64_t>{"sessionId"}, Optional<std::string>{"note"});
  if (!read) co_return reject_arguments(read.error());
  co_return answer_reply(fail(missing_service("diagnostics")));
}

}  // namespace bv
