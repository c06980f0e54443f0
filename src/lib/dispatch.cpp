#include "lib/dispatch.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

#include "commands/answers.hpp"
#include "lib/command_table.hpp"
#include "runtime/task.hpp"
#include "shell/state_manager.hpp"

namespace bv {

namespace {

// The table's commands whose names are `Length` bytes long, picked at compile time.
template <std::size_t Length>
constexpr auto of_length() {
  constexpr auto count = std::ranges::count(command_table, Length, [](const auto& c) { return c.name.size(); });
  std::array<NamedCommand, count> picked{};
  std::ranges::copy_if(command_table, picked.begin(), [](const auto& c) { return c.name.size() == Length; });
  return picked;
}

// A name is compared with each candidate of its length as two overlapping chunks of 4, 8 or
// 16 bytes, the first and the last: two fixed-size compares whatever the length.
template <std::size_t Length>
CommandFn pick(std::string_view name) {
  static constexpr auto candidates = of_length<Length>();
  static_assert(!candidates.empty() && candidates.size() <= 3);
  constexpr std::size_t width = Length <= 8 ? 4 : Length <= 16 ? 8 : 16;
  constexpr std::size_t tail = Length - width;
  for (const NamedCommand& candidate : candidates) {
    if (std::memcmp(name.data(), candidate.name.data(), width) == 0 &&
        std::memcmp(name.data() + tail, candidate.name.data() + tail, width) == 0) {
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
  // No command name is 8, 9, 16, 19 or 20 bytes long.
  switch (name.size()) {
    case 7: return pick<7>(name);
    case 10: return pick<10>(name);
    case 11: return pick<11>(name);
    case 12: return pick<12>(name);
    case 13: return pick<13>(name);
    case 14: return pick<14>(name);
    case 15: return pick<15>(name);
    case 17: return pick<17>(name);
    case 18: return pick<18>(name);
    case 21: return pick<21>(name);
    case 22: return pick<22>(name);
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
