#include "shell/invoke.hpp"

namespace bv::shell {

std::string unknown_command_message(std::string_view name) {
  return "command `" + std::string(name) + "` not found";
}

void deliver_invoke(InvokeHandler handler, InvokeRequest request) {
  // The handler owns the request once called, so keep what a decline needs.
  auto answer = request.answer;
  std::string name = request.command;
  if (!handler(std::move(request))) answer->reject(to_compact_json(Json(unknown_command_message(name))));
}

}  // namespace bv::shell
