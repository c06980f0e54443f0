#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "services/auth/auth_state.hpp"
#include "services/http_client/testing.hpp"
#include "shell/invoke.hpp"
#include "shell/state_manager.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace bv::testing {

// One answer as the page receives it: resolved or rejected, with the JSON text.
struct Answer {
  bool resolved = false;
  std::string json;
  [[nodiscard]] Json value() const { return Json::parse(json); }
};

// Records every resolve and reject; a test awaits the first one.
class RecordingChannel : public shell::AnswerChannel {
 public:
  void resolve(std::string json) override { record({true, std::move(json)}); }
  void reject(std::string json) override { record({false, std::move(json)}); }

  // The first answer, or none when it has not come within `timeout`.
  [[nodiscard]] std::optional<Answer> wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Every answer so far; a request is answered exactly once.
  [[nodiscard]] std::vector<Answer> answers();

 private:
  void record(Answer answer);

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Answer> answers_;
};

// The application's states as run_app sets them up (a fresh AuthState), and calls made the
// way the bridge makes them: through dispatch_command, unknown names rejected by the shell.
class InvokeHarness {
 public:
  InvokeHarness();

  [[nodiscard]] AuthState& auth() { return *states_.get<AuthState>(); }
  [[nodiscard]] shell::StateManager& states() { return states_; }

  // Starts the call and returns its channel at once.
  std::shared_ptr<RecordingChannel> start(std::string name, Json args);
  // Starts the call and waits for its answer; a missing answer fails the test.
  Answer call(std::string name, Json args = Json::object());

  // Sends the client's requests to `base_url` (by default a loopback port nobody listens on).
  void point_client_at(const std::string& base_url);

 private:
  // Commands that reach the disk or the server stay inside the test: the per-user folders
  // point into a temporary folder, and no request leaves the machine.
  test::TempDir home_;
  test::ScopedEnv env_;
  std::optional<http_testing::ScopedClientOverride> client_;
  shell::StateManager states_;
};

}  // namespace bv::testing
