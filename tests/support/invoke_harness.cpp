/*
 * Implements the recording answer channel and the harness that sends commands through
 * deliver_invoke with dispatch_command. The harness then waits on that channel for the reply,
 * while the channel's mutex and condition variable let a test's thread wait for an answer that
 * another thread records.
 */
#include "support/invoke_harness.hpp"

#include <gtest/gtest.h>

#include "lib/dispatch.hpp"

namespace bv::testing {

void RecordingChannel::record(Answer answer) {
  {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
  }
  // Notifies after the lock is released, so a woken waiter does not block on the mutex straight
  // away.
  arrived_.notify_all();
}

std::optional<Answer> RecordingChannel::wait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate covers both spurious wakeups and an answer that arrived before the wait began.
  // The first answer is copied out and stays recorded.
  if (!arrived_.wait_for(lock, timeout, [this] { return !answers_.empty(); })) return std::nullopt;
  return answers_.front();
}

std::vector<Answer> RecordingChannel::answers() {
  std::lock_guard lock(mutex_);
  return answers_;
}

InvokeHarness::InvokeHarness() {
  env_.set("XDG_DATA_HOME", home_.path() / "local").set("XDG_CONFIG_HOME", home_.path() / "roaming");
  point_client_at("http://127.0.0.1:1");
  states_.manage(make_auth_state());
}

void InvokeHarness::point_client_at(const std::string& base_url) {
  client_.reset();  // one override at a time: its end restores the built-in address
  client_.emplace(base_url);
}

std::shared_ptr<RecordingChannel> InvokeHarness::start(std::string name, Json args) {
  auto channel = std::make_shared<RecordingChannel>();
  // The request carries the harness's own StateManager, so commands find the AuthState registered
  // in the constructor.
  shell::deliver_invoke(dispatch_command, shell::InvokeRequest{std::move(name), std::move(args),
                                                               channel, &states_});
  return channel;
}

Answer InvokeHarness::call(std::string name, Json args) {
  // The name is copied before it is moved into the call, so a missing answer can still be reported
  // by name.
  std::string label = name;
  auto answer = start(std::move(name), std::move(args))->wait();
  if (!answer) {
    ADD_FAILURE() << "no answer to " << label;
    return {};
  }
  return *answer;
}

}  // namespace bv::testing
