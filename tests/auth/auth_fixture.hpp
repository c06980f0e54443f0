#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "auth/data_home.hpp"
#include "services/auth/auth_state.hpp"
#include "services/auth/device_session.hpp"
#include "services/auth/session_store.hpp"
#include "services/http_client/testing.hpp"
#include "support/run_task.hpp"
#include "support/test_server.hpp"

namespace bv {

// Readable failures: records print as their JSON text.
inline void PrintTo(const UserDto& user, std::ostream* out) {
  std::string text;
  write_user_dto_json(user, text);
  *out << text;
}
inline void PrintTo(const PersistedSession& session, std::ostream* out) {
  std::string text;
  write_persisted_session_json(session, text);
  *out << text;
}

}  // namespace bv

namespace bv::test {

// An accepted reply: the members given plus "ok": true.
inline Reply ok_reply(Json members) {
  members["ok"] = true;
  return Reply::json(members);
}

inline std::int64_t now_seconds() { return unix_seconds(std::chrono::system_clock::now()); }

// Waits until a new second has just begun, so a test that compares against now + 61 cannot
// see the clock tick over in between.
inline void at_start_of_a_second() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto into = since - std::chrono::floor<std::chrono::seconds>(since);
  if (into > std::chrono::milliseconds(800)) std::this_thread::sleep_for(std::chrono::seconds(1) - into);
}

inline PersistedSession make_session(std::optional<std::int64_t> device_id, std::string token,
                                     std::int64_t expires_at, std::optional<UserDto> user = std::nullopt) {
  PersistedSession session;
  session.device_id = device_id;
  session.token = std::move(token);
  session.expires_at = expires_at;
  session.user = std::move(user);
  return session;
}

inline PersistedSession session_expiring_in(std::int64_t seconds, std::string token = "held-token") {
  return make_session(11, std::move(token), now_seconds() + seconds);
}

template <class T>
bool is_done(const std::future<T>& future) {
  return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Polls until `condition` holds; false after five seconds.
inline bool eventually(const std::function<bool()>& condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Data folder in a temporary place, the client pointed at a loopback server, one AuthState.
class AuthTest : public DataHome {
 protected:
  TestServer server;
  AuthState state = make_auth_state();

  void SetUp() override {
    DataHome::SetUp();
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      env.unset(name);
    }
    point_client_at(server.base_url());
  }

  // Only one override may live at a time: its end restores the built-in address.
  void point_client_at(const std::string& base_url) {
    target_.reset();
    target_.emplace(base_url);
  }
  // A loopback port where nothing listens any more.
  void make_server_unreachable() {
    std::string url;
    {
      TestServer gone;
      url = gone.base_url();
    }
    point_client_at(url);
  }

  [[nodiscard]] std::size_t requests_to(std::string_view path) const {
    std::size_t count = 0;
    for (const auto& request : server.requests()) count += request.path() == path ? 1 : 0;
    return count;
  }
  void hold(const PersistedSession& session) { run_task(hold_session(state, session)); }
  [[nodiscard]] std::optional<PersistedSession> held() { return run_task(held_session(state)); }
  void store(const PersistedSession& session) { ASSERT_TRUE(run_task(save_session(session)).has_value()); }
  [[nodiscard]] std::optional<PersistedSession> stored() { return run_task(load_session_file()); }

 private:
  std::optional<http_testing::ScopedClientOverride> target_;
};

}  // namespace bv::test
