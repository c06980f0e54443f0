#include "commands/history/history_commands.hpp"

#include "commands/answers.hpp"

namespace bv {

Task<CommandOutcome> history_list(AuthState /*state*/, Json /*args*/) {
  co_return answer_reply(fail(missing_service("history")));
}

Task<CommandOutcome> guides_report_progress(AuthState /*state*/, Json args) {
  auto read = read_arguments("guides_report_progress", std::move(args),
                             Required<std::string>{"guideSlug"}, Required<std::string>{"source"},
                             Optional<std::int64_t>{"sessionId"}, Optional<std::string>{"lastStepId"},
                             Required<bool>{"completed"});
  if (!read) co_return reject_arguments(read.error());
  co_return answer_reply(fail(missing_service("guides")));
}

}  // namespace bv
