/*
 * Serves the history list and records guide progress; progress is read as five keys and packed
 * into a ProgressReport for the service.
 */
#include "commands/history/history_commands.hpp"

#include "commands/answers.hpp"
#include "services/guides/guides_service.hpp"
#include "services/history/history_service.hpp"

namespace bv {

Task<CommandOutcome> history_list(AuthState state, Json /*args*/) {
  co_return answer_reply(co_await list_history(std::move(state)));
}

Task<CommandOutcome> guides_report_progress(AuthState state, Json args) {
  // Keys are read in the order listed, so when both guideSlug and completed are missing the
  // rejection names guideSlug, the first failure.
  auto read = read_arguments("guides_report_progress", std::move(args),
                             Required<std::string>{"guideSlug"}, Required<std::string>{"source"},
                             Optional<std::int64_t>{"sessionId"}, Optional<std::string>{"lastStepId"},
                             Required<bool>{"completed"});
  if (!read) co_return reject_arguments(read.error());
  auto& [guide_slug, source, session_id, last_step_id, completed] = *read;
  ProgressReport report{std::move(guide_slug), std::move(source), session_id, std::move(last_step_id), completed};
  co_return answer_reply(co_await report_guide_progress(std::move(state), std::move(report)));
}

}  // namespace bv
