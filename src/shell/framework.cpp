/*
 * Implements the framework's core commands and the helpers that framework and plugin commands use
 * to answer and to read arguments. Each command is a plain function that takes a FrameworkCall by
 * value, reads from the call's context or window, and answers once through resolve_with or
 * reject_with_text. Both helpers send compact JSON text through the call's AnswerChannel.
 * core_commands exposes a constant table that maps each "core:<group>|<name>" string to its
 * function. Two templates turn a member pointer into a query, so each identity field or
 * window-state flag needs only one row in the table.
 */
#include "shell/framework.hpp"

#include <array>

namespace bv::shell {

void resolve_with(AnswerChannel& answer, const Json& value) { answer.resolve(to_compact_json(value)); }

// The text is wrapped as a JSON string, so the page receives a quoted, escaped string value rather
// than raw text.
void reject_with_text(AnswerChannel& answer, std::string_view text) {
  answer.reject(to_compact_json(Json(std::string(text))));
}

std::string not_implemented_text(std::string_view command) {
  return "command " + std::string(command) + " is allowed but this shell does not implement it";
}

namespace {

// Example: key "label", command "core:window|title" and reason "missing required key" give:
// invalid args `label` for command `core:window|title`: missing required key.
std::string argument_failure(const FrameworkCall& call, std::string_view key, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(call.command) +
         "`: " + std::string(reason);
}

}  // namespace

std::expected<std::string, std::string> optional_text_argument(const FrameworkCall& call,
                                                               std::string_view key,
                                                               std::string_view fallback) {
  // Arguments that are not a JSON object count as having no keys, so every key falls back.
  const auto found = call.args.is_object() ? call.args.find(key) : call.args.end();
  // A null value is treated like an absent key, so {"k": null} also yields the fallback.
  if (found == call.args.end() || found->is_null()) return std::string(fallback);
  if (!found->is_string()) {
    // type_name() names the JSON type found, e.g. "expected a string, found number".
    return std::unexpected(argument_failure(call, key, std::string("expected a string, found ") +
                                                           found->type_name()));
  }
  return found->get<std::string>();
}

std::expected<std::string, std::string> text_argument(const FrameworkCall& call, std::string_view key) {
  // Presence is checked here so that an absent or null key gives "missing required key". Once the
  // key is present, the optional variant does only the string check, and its empty fallback is
  // never used.
  const bool present = call.args.is_object() && call.args.contains(key) && !call.args[key].is_null();
  if (!present) return std::unexpected(argument_failure(call, key, "missing required key"));
  return optional_text_argument(call, key, "");
}

namespace {

Json size_json(LogicalSize size) { return Json{{"width", size.width}, {"height", size.height}}; }

// Member is a pointer to a string_view field of Identity; the field is copied into a std::string
// so the JSON value holds its own text.
template <auto Member> void identity_query(FrameworkCall call) {
  resolve_with(*call.answer, Json(std::string(call.context.identity.*Member)));
}

// Flag is a pointer to a bool field of WindowState; the whole state is read fresh from the window
// on every call, and only the one flag is answered.
template <auto Flag> void state_query(FrameworkCall call) {
  resolve_with(*call.answer, Json(call.window.state().*Flag));
}

void window_title(FrameworkCall call) { resolve_with(*call.answer, Json(call.window.title())); }
void window_inner_size(FrameworkCall call) { resolve_with(*call.answer, size_json(call.window.inner_size())); }
void window_outer_size(FrameworkCall call) { resolve_with(*call.answer, size_json(call.window.outer_size())); }
void window_scale_factor(FrameworkCall call) { resolve_with(*call.answer, Json(call.window.scale_factor())); }

// The answer is null after toggling, so the caller learns only that it ran; to learn the new state
// it must ask is_maximized.
void window_toggle_maximize(FrameworkCall call) {
  call.window.toggle_maximize();
  resolve_with(*call.answer, Json(nullptr));
}

// Each row pairs the exact command string with its function; the templated rows differ only in
// which member they read.
constexpr std::array core_command_list{
    FrameworkCommand{"core:app|name", identity_query<&Identity::product_name>},
    FrameworkCommand{"core:app|version", identity_query<&Identity::version>},
    FrameworkCommand{"core:app|identifier", identity_query<&Identity::identifier>},
    FrameworkCommand{"core:window|title", window_title},
    FrameworkCommand{"core:window|inner_size", window_inner_size},
    FrameworkCommand{"core:window|outer_size", window_outer_size},
    FrameworkCommand{"core:window|scale_factor", window_scale_factor},
    FrameworkCommand{"core:window|is_maximized", state_query<&WindowState::maximized>},
    FrameworkCommand{"core:window|is_minimized", state_query<&WindowState::minimized>},
    FrameworkCommand{"core:window|is_fullscreen", state_query<&WindowState::fullscreen>},
    FrameworkCommand{"core:window|is_focused", state_query<&WindowState::focused>},
    FrameworkCommand{"core:window|is_visible", state_query<&WindowState::visible>},
    FrameworkCommand{"core:window|is_decorated", state_query<&WindowState::decorated>},
    FrameworkCommand{"core:window|is_resizable", state_query<&WindowState::resizable>},
    FrameworkCommand{"core:window|toggle_maximize", window_toggle_maximize},
};

}  // namespace

std::span<const FrameworkCommand> core_commands() { return core_command_list; }

}  // namespace bv::shell
