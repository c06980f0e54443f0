#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace bv::shell {

class StateManager;

// Where a page's call is answered. Both methods take JSON text and may be called from any
// thread, exactly once per request; the implementation marshals to the UI thread.
class AnswerChannel {
 public:
  virtual ~AnswerChannel() = default;
  virtual void resolve(std::string json) = 0;
  virtual void reject(std::string json) = 0;
};

// One call from the page: command name, argument value, answer channel. Handed to the
// invoke handler by value.
struct InvokeRequest {
  std::string command;
  Json args;
  std::shared_ptr<AnswerChannel> answer;
  StateManager* states = nullptr;  // the application's, alive for the whole run
};

// Returns true when it took the request; false makes the shell reject the call as unknown.
using InvokeHandler = bool (*)(InvokeRequest request);

// The framework's text for a name no command answers to, naming it as sent.
[[nodiscard]] std::string unknown_command_message(std::string_view name);

// What the bridge does with one call: hands it to the handler and, when the handler declines,
// rejects the call with the unknown-command text as a JSON string.
void deliver_invoke(InvokeHandler handler, InvokeRequest request);

}  // namespace bv::shell
