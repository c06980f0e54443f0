/*
 * Carries page calls from the bridge to their handlers and answers back. A bridge message is
 * parsed and its nonce checked. route then refuses non-local callers, sends names containing "|"
 * through the permission table to the core or plugin command lists, and gives every other name to
 * the application's invoke handler along with the managed states. Replies go back as a
 * one-character flag plus JSON text, which the injected bridge script turns into a returned or
 * thrown value.
 */
#include "shell/router.hpp"

#include <utility>

namespace bv::shell {

void Router::route(Caller caller, std::string command, Json args,
                   std::shared_ptr<AnswerChannel> answer) {
  // Remote pages are refused before any lookup, so neither framework commands nor the
  // application's own commands are reachable from them.
  if (caller.origin != Origin::local) {
    reject_with_text(*answer, "command " + command + " refused: the page is not the application's own");
    return;
  }
  if (is_framework_command(command)) {
    route_framework(caller, command, std::move(args), std::move(answer));
    return;
  }
  if (handler_ == nullptr) {
    reject_with_text(*answer, unknown_command_message(command));
    return;
  }
  deliver_invoke(handler_, InvokeRequest{std::move(command), std::move(args), std::move(answer), &states_});
}

void Router::route_framework(Caller caller, std::string_view command, Json args,
                             std::shared_ptr<AnswerChannel> answer) {
  if (!permits(context_.permissions, command, caller.window.label(), caller.origin)) {
    reject_with_text(*answer, "command " + std::string(command) + " is not allowed for window \"" +
                                  std::string(caller.window.label()) + "\"");
    return;
  }
  // Permission is checked before lookup, so an unlisted command gets the refusal, while a listed
  // command with no implementation gets the not-implemented rejection.
  const FrameworkCommand* found = find_framework_command(command);
  if (found == nullptr) {
    reject_with_text(*answer, not_implemented_text(command));
    return;
  }
  found->run(FrameworkCall{found->name, std::move(args), caller.window, context_, std::move(answer)});
}

const FrameworkCommand* Router::find_framework_command(std::string_view command) const {
  auto in = [command](std::span<const FrameworkCommand> commands) -> const FrameworkCommand* {
    for (const auto& candidate : commands) {
      if (candidate.name == command) return &candidate;
    }
    return nullptr;
  };
  // Core commands are searched first, then plugins in their given order; the first name match
  // wins, so a duplicate name in a later plugin is never reached.
  if (const auto* core = in(core_commands())) return core;
  for (const auto& plugin : plugins_) {
    if (const auto* found = in(plugin.commands)) return found;
  }
  return nullptr;
}

std::expected<BridgeMessage, std::string> parse_bridge_message(std::string_view text,
                                                               std::string_view nonce) {
  // Nesting beyond the shared limit is refused before it can reach a recursive copy.
  Json message = parse_json_text(text).value_or(Json());
  // Text that fails to parse becomes a default Json and fails this shape check; the third element,
  // args, may be any JSON value.
  if (!message.is_array() || message.size() != 3 || !message[0].is_string() ||
      !message[1].is_string()) {
    return std::unexpected("malformed invoke message");
  }
  // A wrong nonce is refused before the command name is looked at.
  if (message[0].get_ref<const std::string&>() != nonce) {
    return std::unexpected("invoke refused: the caller is not the application's page");
  }
  return BridgeMessage{std::move(message[1].get_ref<std::string&>()), std::move(message[2])};
}

std::string encode_reply(bool resolved, std::string_view json) {
  std::string reply;
  reply.reserve(json.size() + 1);
  // Example: a rejection carrying the JSON text "no" becomes 0"no"; the bridge script reads index
  // 0 and parses the rest.
  reply.push_back(resolved ? '1' : '0');
  reply.append(json);
  return reply;
}

std::string bridge_script(std::string_view handler_name, std::string_view nonce) {
  // The handler's own rejection can carry only a string, so every answer arrives as a
  // resolved envelope and is turned back into the value or the failure value here.
  std::string script = R"js((() => {
  const handler = window.webkit.messageHandlers[@HANDLER@];
  const nonce = @NONCE@;
  const invoke = async (cmd, args) => {
    const reply = await handler.postMessage(JSON.stringify([nonce, cmd, args === undefined ? {} : args]));
    const value = JSON.parse(reply.slice(1));
    if (reply[0] === '1') return value;
    throw value;
  };
  Object.defineProperty(window, '__shell__', { value: Object.freeze({ invoke }) });
})();
)js";
  auto put = [&script](std::string_view marker, std::string_view text) {
    // Each marker is replaced by the value's JSON string literal, so quotes or backslashes stay
    // inside a string; only the first occurrence of each marker is replaced.
    script.replace(script.find(marker), marker.size(), Json(std::string(text)).dump());
  };
  put("@HANDLER@", handler_name);
  put("@NONCE@", nonce);
  return script;
}

}  // namespace bv::shell
