/*
 * Tests the auth commands as a page calls them, through an invoke harness whose client talks to a
 * loopback test server. Every test starts with a device-registration endpoint that counts calls
 * and hands out numbered tokens, so a token shows which registration produced it. The cases cover
 * the session's JSON shape, concurrent bootstraps, sign-in through sign-out, argument checks, and
 * sign-out with the server gone.
 */
#include <gtest/gtest.h>

#include <set>

#include "support/invoke_harness.hpp"
#include "support/test_server.hpp"

namespace bv {
namespace {

using test::Reply;

// Server replies mark acceptance with "ok": true added to the given members.
Reply ok_reply(Json members) {
  members["ok"] = true;
  return Reply::json(members);
}

// The commands as the page calls them, against a loopback server.
class AuthCommands : public ::testing::Test {
 protected:
  test::TestServer server;
  testing::InvokeHarness harness;
  std::atomic<int> registrations = 0;

  void SetUp() override {
    harness.point_client_at(server.base_url());
    server.on("POST", "/auth/device.php", [this](const test::RecordedRequest&) {
      // The atomic counter is incremented before use, so each registration gets its own number;
      // the first gives device_id 1 and token device-1.
      int n = ++registrations;
      return ok_reply({{"device_id", n}, {"token", "device-" + std::to_string(n)}, {"expires_at", 4'000'000'000}});
    });
  }
  std::size_t requests_to(std::string_view path) const {
    std::size_t count = 0;
    for (const auto& request : server.requests()) count += request.path() == path ? 1 : 0;
    return count;
  }
};

TEST_F(AuthCommands, TheSessionComesBackInFieldOrderWithItsToken) {
  auto answer = harness.call("auth_bootstrap");
  EXPECT_TRUE(answer.resolved);
  EXPECT_EQ(answer.json, R"({"device_id":1,"token":"device-1","expires_at":4000000000,"user":null})");
}

TEST_F(AuthCommands, FiftyBootstrapsAtOnceAllAnswerASession) {
  std::vector<std::shared_ptr<testing::RecordingChannel>> calls;
  // All fifty calls are started before any answer is awaited, so they run at once.
  for (int i = 0; i < 50; ++i) calls.push_back(harness.start("auth_bootstrap", Json::object()));
  std::set<std::string> tokens;
  for (const auto& call : calls) {
    auto answer = call->wait();
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->resolved) << answer->json;
    tokens.insert(answer->value()["token"]);
  }
  // Each call that registered stored its own result; the next one answers what is held.
  int registered = registrations;
  auto held = harness.call("auth_bootstrap");
  EXPECT_TRUE(tokens.contains(held.value()["token"].get<std::string>())) << held.json;
  EXPECT_EQ(registrations, registered);
}

TEST_F(AuthCommands, SignInRefreshSignOutAndBackToADevice) {
  server.on("POST", "/auth/login.php",
            ok_reply({{"token", "user-token"}, {"expires_at", 4'000'000'000},
                      {"user", {{"id", 5}, {"display_name", "Anna"}, {"username", "anna"}, {"role", "user"}}}}));
  server.on("GET", "/auth/me.php",
            ok_reply({{"user", {{"id", 5}, {"display_name", "Anna N."}, {"username", "anna"}, {"role", "user"}}}}));
  server.on("POST", "/auth/logout.php", ok_reply(Json::object()));

  ASSERT_TRUE(harness.call("auth_bootstrap").resolved);
  auto login = harness.call("auth_login", {{"username", "anna"}, {"password", "heslo"}});
  // Login keeps the device_id from the bootstrapped session but takes the token, expiry and user
  // from login.php.
  EXPECT_EQ(login.json, R"({"device_id":1,"token":"user-token","expires_at":4000000000,)"
                        R"("user":{"id":5,"display_name":"Anna","username":"anna","role":"user"}})");
  auto me = harness.call("auth_me");
  EXPECT_EQ(me.value()["user"]["display_name"], "Anna N.");
  EXPECT_EQ(harness.call("auth_bootstrap").json, me.json);  // fresh in memory: no registration

  // Signing out twice: both calls must resolve with null.
  for (int i = 0; i < 2; ++i) {
    auto logout = harness.call("auth_logout");
    EXPECT_TRUE(logout.resolved);
    EXPECT_EQ(logout.json, "null");
  }
  EXPECT_EQ(requests_to("/auth/logout.php"), 1U);  // the second had no session to end
  auto refused = harness.call("auth_login", {{"username", "anna"}, {"password", "heslo"}});
  EXPECT_FALSE(refused.resolved);
  // With no session held, login is rejected with a keyed error object rather than a plain string.
  EXPECT_EQ(refused.json, R"({"key":"no_session","message":"Zavolej nejdřív auth_bootstrap."})");
  // The next bootstrap registers again; this is the server's second registration, so the token is
  // device-2.
  EXPECT_EQ(harness.call("auth_bootstrap").value()["token"], "device-2");
}

TEST_F(AuthCommands, MissingArgumentsAreRefusedBeforeAnythingIsSent) {
  ASSERT_TRUE(harness.call("auth_bootstrap").resolved);
  // displayName is missing, so the call is rejected with a string naming it.
  auto answer = harness.call("auth_register", {{"username", "u"}, {"password", "p"}});
  EXPECT_FALSE(answer.resolved);
  EXPECT_TRUE(answer.value().is_string()) << answer.json;
  EXPECT_NE(answer.json.find("displayName"), std::string::npos);
  EXPECT_EQ(requests_to("/auth/register.php"), 0U);
}

TEST_F(AuthCommands, SignOutAnswersNullWhenTheServerIsGone) {
  ASSERT_TRUE(harness.call("auth_bootstrap").resolved);
  // The client now points at loopback port 1. Sign-out still resolves with null and the local
  // session is dropped, as auth_me reporting no_session shows.
  harness.point_client_at("http://127.0.0.1:1");
  EXPECT_EQ(harness.call("auth_logout").json, "null");
  auto me = harness.call("auth_me");
  EXPECT_EQ(me.value()["key"], "no_session");
}

}  // namespace
}  // namespace bv
