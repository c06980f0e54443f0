#include "lib/dispatch.hpp"

#include <cstring>
#include <exception>

#include "commands/answers.hpp"
#include "commands/auth/auth_commands.hpp"
#include "commands/broadcasts/broadcasts_commands.hpp"
#include "commands/codes/codes_commands.hpp"
#include "commands/diagnostics/diagnostics_commands.hpp"
#include "commands/guides/guides_commands.hpp"
#include "commands/history/history_commands.hpp"
#include "commands/sessions/sessions_commands.hpp"
#include "runtime/task.hpp"
#include "shell/state_manager.hpp"

namespace bv {

namespace {

struct Candidate {
  std::string_view name;
  CommandFn run;
};

// Names of one length compared as two overlapping chunks of `Width` bytes, the first and the
// last, so every length from Width to 2 * Width costs two fixed-size compares.
template <std::size_t Width, std::size_t N>
CommandFn pick(std::string_view name, const Candidate (&candidates)[N]) {
  static_assert(N <= 3);
  const std::size_t tail = name.size() - Width;
  for (const Candidate& candidate : candidates) {
    if (std::memcmp(name.data(), candidate.name.data(), Width) == 0 &&
        std::memcmp(name.data() + tail, candidate.name.data() + tail, Width) == 0) {
      return candidate.run;
    }
  }
  return nullptr;
}

CommandOutcome state_missing() {
  return reject_error(AppError::Generic{"AuthState is not managed by the application"});
}

Task<CommandOutcome> run_guarded(CommandFn command, shell::InvokeRequest& request) {
  AuthState* state = request.states == nullptr ? nullptr : request.states->get<AuthState>();
  if (state == nullptr) co_return state_missing();
  // A library exception escaping a command must still answer the page.
  try {
    co_return co_await command(*state, std::move(request.args));
  } catch (const std::exception& error) {
    co_return reject_error(AppError::Generic{error.what()});
  }
}

Task<void> run_command(CommandFn command, shell::InvokeRequest request) {
  CommandOutcome outcome = co_await run_guarded(command, request);
  if (outcome.resolved) {
    request.answer->resolve(std::move(outcome.json));
  } else {
    request.answer->reject(std::move(outcome.json));
  }
}

}  // namespace

CommandFn match_command(std::string_view name) {
  switch (name.size()) {
    case 7: return pick<4>(name, {{"auth_me", auth_me}});
    case 10: return pick<8>(name, {{"auth_login", auth_login}});
    case 11:
      return pick<8>(name, {{"auth_logout", auth_logout},
                            {"guides_list", guides_list},
                            {"guides_tags", guides_tags}});
    case 12:
      return pick<8>(name, {{"codes_redeem", codes_redeem},
                            {"sessions_end", sessions_end},
                            {"history_list", history_list}});
    case 13:
      return pick<8>(name, {{"auth_register", auth_register},
                            {"guides_detail", guides_detail},
                            {"sessions_poll", sessions_poll}});
    case 14:
      return pick<8>(name, {{"auth_bootstrap", auth_bootstrap}, {"broadcasts_ack", broadcasts_ack}});
    case 15: return pick<8>(name, {{"broadcasts_list", broadcasts_list}});
    case 17: return pick<16>(name, {{"guides_categories", guides_categories}});
    case 18: return pick<16>(name, {{"diagnostics_submit", diagnostics_submit}});
    case 21: return pick<16>(name, {{"sessions_send_message", sessions_send_message}});
    case 22: return pick<16>(name, {{"guides_report_progress", guides_report_progress}});
    default: return nullptr;
  }
}

bool dispatch_command(shell::InvokeRequest request) {
  CommandFn command = match_command(request.command);
  if (command == nullptr) return false;
  spawn_detached(run_command(command, std::move(request)));
  return true;
}

}  // namespace bv
