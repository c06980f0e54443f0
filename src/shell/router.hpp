#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "shell/context.hpp"
#include "shell/framework.hpp"
#include "shell/invoke.hpp"
#include "shell/state_manager.hpp"
#include "shell/window.hpp"

namespace bv::shell {

struct Caller {
  Window& window;
  Origin origin;
};

// Routes one page call: framework and plugin commands through the permission table to
// their implementation, the application's own commands to the invoke handler. Every path
// answers the call exactly once. UI thread only.
class Router {
 public:
  Router(const Context& context, std::span<const Plugin> plugins, InvokeHandler handler,
         StateManager& states)
      : context_(context), plugins_(plugins), handler_(handler), states_(states) {}

  void route(Caller caller, std::string command, Json args, std::shared_ptr<AnswerChannel> answer);

 private:
  void route_framework(Caller caller, std::string_view command, Json args,
                       std::shared_ptr<AnswerChannel> answer);
  [[nodiscard]] const FrameworkCommand* find_framework_command(std::string_view command) const;

  const Context& context_;
  std::span<const Plugin> plugins_;
  InvokeHandler handler_;
  StateManager& states_;
};

// The bridge's message from the page: [nonce, command, args] as JSON text.
struct BridgeMessage {
  std::string command;
  Json args;
};
[[nodiscard]] std::expected<BridgeMessage, std::string> parse_bridge_message(std::string_view text,
                                                                            std::string_view nonce);

// How an answer travels back to the bridge script: "1" or "0" (resolved or rejected), then
// the JSON text of the value.
[[nodiscard]] std::string encode_reply(bool resolved, std::string_view json);

// The document-start script that defines window.__shell__.invoke for the page.
[[nodiscard]] std::string bridge_script(std::string_view handler_name, std::string_view nonce);

}  // namespace bv::shell
