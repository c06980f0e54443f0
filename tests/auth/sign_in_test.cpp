/*
 * Tests sign-in, registration, refresh and sign-out against the fixture's recording fake server.
 * Each test checks what is sent, how replies become a PersistedSession, and how the session held
 * in state and the encrypted session file change. The SignIn fixture starts every test holding and
 * storing a device session with token "device-token". Stalled pools, delayed replies and gated
 * replies freeze one operation mid-way to show which lock it holds. A sign-in saves before
 * replacing the session and holds no lock meanwhile. A refresh saves under the write lock. A
 * sign-out keeps the read lock during its request.
 */
#include <gtest/gtest.h>

#include <asio/post.hpp>
#include <fstream>

#include "auth/auth_fixture.hpp"
#include "platform/files.hpp"
#include "runtime/blocking.hpp"
#include "services/auth/sign_in.hpp"

namespace bv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::eventually;
using test::is_done;
using test::ok_reply;
using test::Reply;
using test::session_expiring_in;
using test::start_task;

constexpr const char* login_path = "/auth/login.php";
constexpr const char* register_path = "/auth/register.php";
constexpr const char* me_path = "/auth/me.php";
constexpr const char* logout_path = "/auth/logout.php";

const UserDto anna{.id = 5, .display_name = "Anna Nováková", .username = "anna", .role = "user"};
const UserDto bara{.id = 6, .display_name = "Bára", .username = "bara", .role = "admin"};

// Sends the body text verbatim, so the reply cases control exact number spellings such as 1e3 or
// 9223372036854775808.
Reply raw_reply(std::string body, int status = 200) {
  return Reply{.status = status, .body = std::move(body), .headers = {{"Content-Type", "application/json"}}};
}

// Dumping the error through error_to_json makes a wrong error kind readable in the failure output.
void expect_api_error(const Result<PersistedSession>& result, const char* code, const char* message) {
  ASSERT_FALSE(result.has_value());
  ASSERT_TRUE(result.error().is<AppError::Api>()) << error_to_json(result.error()).dump();
  EXPECT_EQ(result.error().as<AppError::Api>()->code, code);
  EXPECT_EQ(result.error().as<AppError::Api>()->message, message);
}

// Occupies every thread of the blocking pool until released, so a session file write queues.
class BlockingPoolStall {
 public:
  // Posts 64 jobs that each wait on one shared future. This keeps up to 64 pool threads busy, so
  // later blocking work such as the session file write queues behind them.
  BlockingPoolStall() {
    auto released = release_.get_future().share();
    for (int i = 0; i < 64; ++i) asio::post(blocking_pool(), [released] { released.wait(); });
  }
  BlockingPoolStall(const BlockingPoolStall&) = delete;
  BlockingPoolStall& operator=(const BlockingPoolStall&) = delete;
  // Releasing in the destructor keeps a failed assertion from leaving the pool blocked for later
  // tests. released_ stops set_value from being called twice, which would throw.
  ~BlockingPoolStall() { release(); }
  void release() {
    if (!released_) release_.set_value();
    released_ = true;
  }

 private:
  std::promise<void> release_;
  bool released_ = false;
};

class SignIn : public test::AuthTest {
 protected:
  // The session expires an hour from now. SetUp holds it in memory and also writes it to the
  // session file.
  PersistedSession device = session_expiring_in(3600, "device-token");

  void SetUp() override {
    test::AuthTest::SetUp();
    hold(device);
    store(device);
  }
  Result<PersistedSession> login() { return test::run_task(login_user(state, "anna", "heslo")); }
  Result<PersistedSession> refresh() { return test::run_task(refresh_user(state)); }
  void logout() { test::run_task(logout_user(state)); }
  void login_answers(Json members) { server.on("POST", login_path, ok_reply(std::move(members))); }
};

TEST_F(SignIn, WithoutASessionNothingIsSent) {
  // After logout nothing is held. Login, register and refresh then all fail with no_session, and
  // the unchanged request count shows none of them sent anything.
  logout();
  auto sent = server.requests().size();
  expect_api_error(login(), "no_session", "Zavolej nejdřív auth_bootstrap.");
  expect_api_error(test::run_task(register_user(state, "a", "b", "c")), "no_session",
                   "Zavolej nejdřív auth_bootstrap.");
  expect_api_error(refresh(), "no_session", "Zavolej nejdřív auth_bootstrap.");
  EXPECT_EQ(server.requests().size(), sent);
}

TEST_F(SignIn, SendsTheFormWithTheHeldToken) {
  login_answers({{"token", "user-token"}});
  server.on("POST", register_path, ok_reply({{"token", "new-user-token"}}));
  const std::string long_name(200, 'n');  // beyond any short-string buffer
  // Register sends display_name, password and username with keys sorted, authorised by the device
  // token. Its returned token is held afterwards, so the following login carries "Bearer
  // new-user-token". The 200-character name checks that long field values are sent whole.
  ASSERT_TRUE(test::run_task(register_user(state, long_name, "heslo", "Anna")).has_value());
  ASSERT_TRUE(login().has_value());
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2U);
  EXPECT_EQ(requests[0].path(), register_path);
  EXPECT_EQ(requests[0].body, "{\"display_name\":\"Anna\",\"password\":\"heslo\",\"username\":\"" + long_name + "\"}");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer device-token");
  EXPECT_EQ(requests[1].path(), login_path);
  EXPECT_EQ(requests[1].body, "{\"password\":\"heslo\",\"username\":\"anna\"}");
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer new-user-token");
}

TEST_F(SignIn, ReadsTheReplyByItsRules) {
  struct Case {
    const char* reply;                         // the members after "ok":true
    std::optional<PersistedSession> expected;  // none: "missing token in response"
  };
  // Every expected session keeps device id 11 whatever the reply says, as the device_id 99 case
  // shows.
  const auto user_session = [](std::int64_t expires_at, std::optional<UserDto> user = std::nullopt) {
    return test::make_session(11, "u", expires_at, std::move(user));
  };
  // A token that is absent, numeric or null is refused, but an empty string is accepted.
  // expires_at becomes 0 unless it is an integer fitting int64: 1.5, 1e3 and 2^63 give 0, while -4
  // is kept. A null user, or one lacking role, yields no user.
  const Case cases[] = {
      {R"("token":5)", std::nullopt},
      {R"("token":null)", std::nullopt},
      {R"("expires_at":1)", std::nullopt},
      {R"("token":"","expires_at":7)", test::make_session(11, "", 7)},
      {R"("token":"u")", user_session(0)},
      {R"("token":"u","expires_at":1.5)", user_session(0)},
      {R"("token":"u","expires_at":1e3)", user_session(0)},
      {R"("token":"u","expires_at":-4)", user_session(-4)},
      {R"("token":"u","expires_at":9223372036854775808)", user_session(0)},
      {R"("token":"u","device_id":99,"expires_at":3)", user_session(3)},
      {R"("token":"u","user":null)", user_session(0)},
      {R"("token":"u","user":{"id":5,"display_name":"Anna","username":"anna"})", user_session(0)},
      {R"("token":"u","user":{"id":5,"display_name":"Anna Nováková","username":"anna","role":"user"})",
       user_session(0, anna)},
  };
  // Each case first restores the device session. A refused reply must leave memory and file at
  // that session; an accepted one must be both held and stored.
  for (const auto& c : cases) {
    hold(device);
    store(device);
    server.on("POST", login_path, raw_reply(std::string("{\"ok\":true,") + c.reply + "}"));
    auto session = login();
    if (!c.expected) {
      ASSERT_FALSE(session.has_value()) << c.reply;
      ASSERT_TRUE(session.error().is<AppError::Generic>()) << c.reply;
      EXPECT_EQ(session.error().as<AppError::Generic>()->text, "missing token in response");
      EXPECT_EQ(held(), device) << c.reply;
      EXPECT_EQ(stored(), device) << c.reply;
      continue;
    }
    EXPECT_EQ(session, *c.expected) << c.reply;
    EXPECT_EQ(held(), *c.expected) << c.reply;
    EXPECT_EQ(stored(), *c.expected) << c.reply;
  }
}

TEST_F(SignIn, OverASessionWithoutDeviceIdStoresNone) {
  // When the held session has no device id, the reply's device_id 3 is not adopted, and the new
  // session has none either.
  auto without_id = device;
  without_id.device_id.reset();
  hold(without_id);
  login_answers({{"token", "u"}, {"device_id", 3}});
  auto session = login();
  ASSERT_TRUE(session.has_value());
  EXPECT_FALSE(session->device_id.has_value());
}

TEST_F(SignIn, FailuresLeaveTheHeldSession) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<bool(const AppError&)> expected;
  };
  // A 401 refusal surfaces as an Api error carrying the server's message, an unreachable server as
  // a Network error, and a blocked session file as an Io error. In every case the device session
  // stays held, so a failed save never replaces it.
  const Case cases[] = {
      {"refused",
       [&] {
         server.on("POST", login_path,
                   Reply::json({{"ok", false}, {"error", "invalid_credentials"}, {"message", "Špatné heslo."}}, 401));
       },
       [](const AppError& e) { return e.as<AppError::Api>() && e.as<AppError::Api>()->message == "Špatné heslo."; }},
      {"unreachable", [&] { make_server_unreachable(); },
       [](const AppError& e) { return e.is<AppError::Network>(); }},
      {"save fails",
       [&] {
         login_answers({{"token", "u"}, {"user", {5, "Anna", "anna", "user"}}});
         fs::remove(session_file);
         block_session_file();
       },
       [](const AppError& e) { return e.is<AppError::Io>(); }},
  };
  for (const auto& c : cases) {
    c.arrange();
    auto session = login();
    // Points the client back at the fake server after each case, undoing make_server_unreachable
    // before the next case runs.
    point_client_at(server.base_url());
    ASSERT_FALSE(session.has_value()) << c.name;
    EXPECT_TRUE(c.expected(session.error())) << c.name << ": " << error_to_json(session.error()).dump();
    EXPECT_EQ(held(), device) << c.name;
  }
}

TEST_F(SignIn, SavesBeforeHoldingAndHoldsNoLockMeanwhile) {
  login_answers({{"token", "u"}});
  // With the pool stalled, the login's file write cannot run. Once its request was seen and 100 ms
  // passed, current_token must still get the lock and return the old token. This shows the sign-in
  // holds no session lock while saving and has not yet replaced the session.
  BlockingPoolStall stall;
  auto signing_in = start_task(login_user(state, "anna", "heslo"));
  ASSERT_TRUE(eventually([&] { return requests_to(login_path) == 1; }));
  std::this_thread::sleep_for(100ms);
  // The sign-in now waits for its file write; the session lock is free and still old.
  EXPECT_EQ(test::run_task(current_token(state)), "device-token");
  stall.release();
  ASSERT_TRUE(signing_in.get().has_value());
  EXPECT_EQ(test::run_task(current_token(state)), "u");
}

// Two sign-ins asked together both leave before either is answered, both with the token held
// before either began; afterwards memory and the file hold the reply saved last.
TEST_F(SignIn, OverlappingSignInsRunSideBySide) {
  const char* const names[] = {"anna", "bara"};
  const Json replies[] = {
      {{"token", "anna-token"}, {"expires_at", 100}, {"user", {5, "Anna Nováková", "anna", "user"}}},
      {{"token", "bara-token"}, {"expires_at", 200}, {"user", {6, "Bára", "bara", "admin"}}}};
  const PersistedSession answers[] = {test::make_session(11, "anna-token", 100, anna),
                                      test::make_session(11, "bara-token", 200, bara)};
  // Replies released group by group, each group's sign-ins awaited before the next is released.
  // Released together, the two saves race, so that round is run many times.
  std::vector<std::vector<std::vector<int>>> plans = {{{0}, {1}}, {{1}, {0}}};
  // The first two plans answer one user and then the other, in each order. The 50 copies of {{0,
  // 1}} answer both at once, where either save may land last.
  plans.insert(plans.end(), 50, {{0, 1}});
  for (const auto& plan : plans) {
    hold(device);
    store(device);
    std::promise<void> releases[2];
    const std::shared_future<void> gates[] = {releases[0].get_future().share(),
                                              releases[1].get_future().share()};
    // Picks the reply by the username in the request body and holds it until that user's gate is
    // set, so the test decides when each sign-in is answered.
    server.on("POST", login_path, [replies, gates](const test::RecordedRequest& request) {
      const int who = request.body.find("\"username\":\"anna\"") != std::string::npos ? 0 : 1;
      auto reply = ok_reply(replies[who]);
      reply.held_until = gates[who];
      return reply;
    });
    const auto sent_before = server.requests().size();
    std::future<Result<PersistedSession>> signing_in[] = {
        start_task(login_user(state, names[0], "heslo")), start_task(login_user(state, names[1], "heslo"))};
    // Both requests must arrive while neither is answered, and both carry the device token. So
    // neither sign-in waits for the other or sees the other's token.
    ASSERT_TRUE(eventually([&] { return server.requests().size() == sent_before + 2; }))
        << "the second sign-in did not leave while the first was unanswered";
    for (auto i = sent_before; i < sent_before + 2; ++i) {
      EXPECT_EQ(server.requests()[i].header("Authorization"), "Bearer device-token");
    }

    for (const auto& group : plan) {
      for (int who : group) releases[who].set_value();
      // Each group's futures are awaited before the next group is released, so a last group of one
      // member is the save that landed last.
      for (int who : group) EXPECT_EQ(signing_in[who].get(), answers[who]) << names[who];
    }
    const auto& last = plan.back();
    // Whatever was saved last must also be held. With one sign-in last it is that sign-in's
    // answer; with both together either answer is allowed.
    const auto saved_last = stored();
    EXPECT_EQ(held(), saved_last);
    if (last.size() == 1) {
      EXPECT_EQ(saved_last, answers[last[0]]);
    } else {
      EXPECT_TRUE(saved_last == answers[0] || saved_last == answers[1]);
    }
  }
}

class Refresh : public SignIn {};

TEST_F(Refresh, SetsOrClearsTheUserAndSaves) {
  // A complete user from the me reply replaces the held user. An empty reply, or a user whose id
  // is a string, clears it. The expected session is always the device session with only its user
  // changed, in memory and on disk alike.
  const std::pair<Json, std::optional<UserDto>> cases[] = {
      {{{"user", {{"id", 6}, {"display_name", "Bára"}, {"username", "bara"}, {"role", "admin"}}}}, bara},
      {Json::object(), std::nullopt},
      {{{"user", {{"id", "6"}}}}, std::nullopt},
  };
  for (const auto& [reply, user] : cases) {
    auto signed_in = device;
    signed_in.user = anna;
    hold(signed_in);
    server.on("GET", me_path, ok_reply(reply));
    auto expected = device;
    expected.user = user;
    EXPECT_EQ(refresh(), expected) << reply.dump();
    EXPECT_EQ(held(), expected) << reply.dump();
    EXPECT_EQ(stored(), expected) << reply.dump();
  }
  EXPECT_EQ(server.requests().back().header("Authorization"), "Bearer device-token");
}

TEST_F(Refresh, AFailedSaveKeepsTheNewUserInMemoryOnly) {
  auto signed_in = device;
  signed_in.user = anna;
  hold(signed_in);
  store(signed_in);
  // The file bytes are kept so the test can show that the failed save left them unchanged.
  auto stored_before = read_file(session_file);
  server.on("GET", me_path, ok_reply({{"user", {6, "Bára", "bara", "admin"}}}));
  // Pointing XDG_DATA_HOME at a path where a plain file stands makes the data folder impossible to
  // create, so the refresh's save fails with an Io error. Restoring it afterwards lets stored()
  // read the original file.
  env.set("XDG_DATA_HOME", (root.path() / "elsewhere").string());  // the key's folder moves away
  std::ofstream(root.path() / "elsewhere") << "a file where the folder should be";
  auto session = refresh();
  ASSERT_FALSE(session.has_value());
  EXPECT_TRUE(session.error().is<AppError::Io>());
  env.set("XDG_DATA_HOME", (root.path() / "local").string());
  // The new user is held in memory even though the save failed, while the file still holds the
  // previous user.
  EXPECT_EQ(held()->user, bara);
  EXPECT_EQ(read_file(session_file), *stored_before);
  EXPECT_EQ(stored()->user, anna);
}

TEST_F(Refresh, SavesWhileHoldingTheWriteLock) {
  server.on("GET", me_path, ok_reply({{"user", {6, "Bára", "bara", "admin"}}}));
  BlockingPoolStall stall;
  // The refresh's save is stalled while it holds the write lock. A current_token started meanwhile
  // must still be pending 200 ms later. After release it returns the device token, which refresh
  // leaves unchanged.
  auto refreshing = start_task(refresh_user(state));
  ASSERT_TRUE(eventually([&] { return requests_to(me_path) == 1; }));
  std::this_thread::sleep_for(100ms);
  auto reading = start_task(current_token(state));
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(is_done(reading)) << "a reader got in while the file was being saved";
  stall.release();
  EXPECT_TRUE(refreshing.get().has_value());
  EXPECT_EQ(reading.get(), "device-token");
}

TEST_F(Refresh, ASignOutBeforeTheWriteLockLeavesNothingToSave) {
  auto reply = ok_reply({{"user", {6, "Bára", "bara", "admin"}}});
  // The 500 ms delay keeps the refresh waiting for its reply while logout runs. The refresh then
  // finds no session and fails with its own no_session message. It saves nothing, so the removed
  // file stays removed.
  reply.delay_before_head = 500ms;
  server.on("GET", me_path, reply);
  auto refreshing = start_task(refresh_user(state));
  ASSERT_TRUE(eventually([&] { return requests_to(me_path) == 1; }));
  logout();
  expect_api_error(refreshing.get(), "no_session", "Žádná aktivní session.");
  EXPECT_FALSE(held().has_value());
  EXPECT_FALSE(fs::exists(session_file));
}

class SignOut : public SignIn {};

TEST_F(SignOut, ClearsAndRemovesWhateverTheServerDoes) {
  // Whether the server accepts, refuses with 500 or cannot be reached, sign-out clears the held
  // session and removes the file. require_token then reports no_session.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"accepted", [&] { server.on("POST", logout_path, ok_reply(Json::object())); }},
      {"refused", [&] { server.on("POST", logout_path, Reply::json({{"ok", false}}, 500)); }},
      {"unreachable", [&] { make_server_unreachable(); }},
  };
  for (const auto& [name, arrange] : cases) {
    hold(device);
    store(device);
    arrange();
    logout();
    point_client_at(server.base_url());
    EXPECT_FALSE(held().has_value()) << name;
    EXPECT_FALSE(fs::exists(session_file)) << name;
    auto token = test::run_task(require_token(state));
    ASSERT_FALSE(token.has_value()) << name;
    EXPECT_EQ(error_to_json(token.error())["key"], "no_session") << name;
  }
  // The first recorded request is the accepted case's logout, sent with an empty object body and
  // the device token.
  auto logout_request = server.requests().at(0);
  EXPECT_EQ(logout_request.body, "{}");
  EXPECT_EQ(logout_request.header("Authorization"), "Bearer device-token");
}

TEST_F(SignOut, WithoutASessionSendsNothingButStillRemovesTheFile) {
  // The first logout sends one request and clears memory. store only writes the file, so the
  // second logout finds nothing held and sends nothing, yet still removes that file.
  logout();
  EXPECT_EQ(requests_to(logout_path), 1U);
  store(device);
  logout();
  EXPECT_EQ(requests_to(logout_path), 1U);
  EXPECT_FALSE(fs::exists(session_file));
}

TEST_F(SignOut, HoldsTheReadLockDuringItsRequest) {
  // An expired session is held and its file removed, so bootstrap_session registers a new device
  // through /auth/device.php. Logout's reply is delayed 1500 ms. Bootstrap may send its request
  // meanwhile but cannot finish, because replacing the session waits for logout's read lock.
  hold(session_expiring_in(-100));
  fs::remove(session_file);
  server.on("POST", "/auth/device.php",
            ok_reply({{"token", "device-2"}, {"expires_at", test::now_seconds() + 3600}}));
  auto hanging = ok_reply(Json::object());
  hanging.delay_before_head = 1500ms;
  server.on("POST", logout_path, hanging);
  auto signing_out = start_task(logout_user(state));
  ASSERT_TRUE(eventually([&] { return requests_to(logout_path) == 1; }));
  auto bootstrapping = start_task(bootstrap_session(state));
  ASSERT_TRUE(eventually([&] { return requests_to("/auth/device.php") == 1; }));
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(is_done(bootstrapping)) << "the registration replaced the session during the logout request";
  signing_out.get();
  EXPECT_TRUE(bootstrapping.get().has_value());
}

// Of a sign-in and a sign-out that overlap, the one asked for later wins.
TEST_F(SignOut, AskedDuringASignInWinsInMemoryAndOnDisk) {
  // The login reply is delayed 400 ms, and logout is asked only after the login request is out.
  // The login still succeeds. Logout then goes out with the login's token and clears memory and
  // file, so the later request wins.
  auto slow = ok_reply({{"token", "user-token"}, {"user", {5, "Anna", "anna", "user"}}});
  slow.delay_before_head = 400ms;
  server.on("POST", login_path, slow);
  auto signing_in = start_task(login_user(state, "anna", "heslo"));
  ASSERT_TRUE(eventually([&] { return requests_to(login_path) == 1; }));
  auto signing_out = start_task(logout_user(state));
  EXPECT_TRUE(signing_in.get().has_value());
  signing_out.get();
  EXPECT_FALSE(held().has_value());
  EXPECT_FALSE(fs::exists(session_file));
  EXPECT_EQ(server.requests().back().header("Authorization"), "Bearer user-token");
}

TEST_F(SignOut, ASignInAskedDuringItWaitsAndFindsNoSession) {
  // A login asked while a 600 ms logout request is pending waits behind it. It then finds no
  // session and fails without ever sending its request.
  auto hanging = ok_reply(Json::object());
  hanging.delay_before_head = 600ms;
  server.on("POST", logout_path, hanging);
  login_answers({{"token", "user-token"}});
  auto signing_out = start_task(logout_user(state));
  ASSERT_TRUE(eventually([&] { return requests_to(logout_path) == 1; }));
  auto signing_in = start_task(login_user(state, "anna", "heslo"));
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(is_done(signing_in));
  signing_out.get();
  expect_api_error(signing_in.get(), "no_session", "Zavolej nejdřív auth_bootstrap.");
  EXPECT_EQ(requests_to(login_path), 0U);
  EXPECT_FALSE(held().has_value());
}

}  // namespace
}  // namespace bv
