/*
 * Runs support-command tests against a loopback test server with the per-user data and config
 * folders placed under a temporary home and proxy variables cleared. Tests sign in through the
 * harness's auth state, invoke a command, then check the single recorded request or the guide
 * cache files that the fixture writes and reads directly.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "services/auth/auth_state.hpp"
#include "support/invoke_harness.hpp"
#include "support/run_task.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"
#include "support/test_server.hpp"

namespace bv::test {

inline constexpr const char* test_token = "tok-1";
inline constexpr const char* offline_message = "Server nedostupný a návod ještě není uložený offline.";

// Commands called the way the page calls them, against a loopback server, with the per-user
// folders in a temporary home.
class SupportCommandTest : public ::testing::Test {
 protected:
  SupportCommandTest() {
    env.set("XDG_DATA_HOME", (home.path() / "local").string())
        .set("XDG_CONFIG_HOME", (home.path() / "roaming").string());
    // Cleared so requests to the loopback server are not sent through a proxy taken from the
    // environment.
    for (const char* proxy : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) env.unset(proxy);
    harness.point_client_at(server.base_url());
  }

  void sign_in() {
    run_task(hold_session(harness.auth(), PersistedSession{7, test_token, 4102444800, std::nullopt}));
  }

  // The one request the call made.
  RecordedRequest only_request() {
    auto requests = server.requests();
    EXPECT_EQ(requests.size(), 1U);
    // With no recorded request this returns an empty default instead of indexing an empty vector;
    // with several, the last one is returned.
    return requests.empty() ? RecordedRequest{} : requests.back();
  }

  [[nodiscard]] std::filesystem::path guides_folder() const {
    return home.path() / "local/Brenvolt/Support/cache/guides";
  }

  void put_cache_file(const std::string& name, const std::string& content) const {
    std::filesystem::create_directories(guides_folder());
    // Binary mode keeps the bytes as given, so cache contents compare without newline translation.
    std::ofstream(guides_folder() / name, std::ios::binary) << content;
  }

  [[nodiscard]] std::string cache_file(const std::string& name) const {
    std::ifstream file(guides_folder() / name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Members are destroyed in reverse order, so the temporary home is removed last, after the
  // environment is restored.
  TempDir home;
  ScopedEnv env;
  TestServer server;
  testing::InvokeHarness harness;
};

}  // namespace bv::test
