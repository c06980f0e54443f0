#pragma once

#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "shell/context.hpp"
#include "shell/invoke.hpp"
#include "shell/window.hpp"

namespace bv::shell {

// One call of a framework or plugin command, after the permission check.
struct FrameworkCall {
  std::string_view command;
  Json args;
  Window& window;
  const Context& context;
  std::shared_ptr<AnswerChannel> answer;
};

using FrameworkCommandFn = void (*)(FrameworkCall call);

struct FrameworkCommand {
  std::string_view name;
  FrameworkCommandFn run;
};

// A plugin: its commands and the script it installs into every page at document start.
struct Plugin {
  std::string_view name;
  std::string_view page_script;
  std::span<const FrameworkCommand> commands;
};

// The framework's own core commands (application information, window queries).
[[nodiscard]] std::span<const FrameworkCommand> core_commands();

void resolve_with(AnswerChannel& answer, const Json& value);
// The framework's own failures reach the page as a text, never as a command's error object.
void reject_with_text(AnswerChannel& answer, std::string_view text);

// The answer for a command that the permission table allows but no code of ours runs.
[[nodiscard]] std::string not_implemented_text(std::string_view command);

// A text argument: present and a string, or the argument failure text.
[[nodiscard]] std::expected<std::string, std::string> text_argument(const FrameworkCall& call,
                                                                    std::string_view key);
// Like text_argument, but absent or null gives `fallback`.
[[nodiscard]] std::expected<std::string, std::string> optional_text_argument(
    const FrameworkCall& call, std::string_view key, std::string_view fallback);

}  // namespace bv::shell
