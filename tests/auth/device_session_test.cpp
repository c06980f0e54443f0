/*
 * Tests the device-session layer: time conversion and freshness, the device fingerprint built from
 * environment names, and bootstrap_session. bootstrap_session answers a fresh held session, else a
 * usable stored file, else it registers with device.php and then stores and holds the result. The
 * Bootstrap fixture runs bootstrap_session to completion against AuthTest's temporary data folder
 * and loopback server, with helpers that script the registration reply. Cases cover the freshness
 * margin, unusable session files, the registration body and file modes, parsing of each reply
 * field, and failures that must leave the held session untouched.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "auth/auth_fixture.hpp"
#include "core/version.hpp"
#include "platform/environment_linux.hpp"
#include "platform/files.hpp"

namespace bv {
namespace {

namespace fs = std::filesystem;
using test::ok_reply;
using test::Reply;
using test::make_session;
using test::session_expiring_in;

constexpr const char* device_path = "/auth/device.php";

TEST(Freshness, CountsWholeSecondsAndNeverBeforeTheEpoch) {
  using namespace std::chrono;
  // unix_seconds truncates to whole seconds, so 1,700,000,000,999 ms gives 1,700,000,000, and a
  // time before the epoch clamps to 0.
  EXPECT_EQ(unix_seconds(system_clock::time_point(milliseconds(1'700'000'000'999))), 1'700'000'000);
  EXPECT_EQ(unix_seconds(system_clock::time_point(seconds(-5))), 0);
  // Freshness needs more than 60 seconds left: with now at 0, an expiry of 61 is fresh and 60 is
  // not.
  auto session = test::make_session(std::nullopt, "t", 61);
  EXPECT_TRUE(is_fresh(session, 0));
  session.expires_at = 60;
  EXPECT_FALSE(is_fresh(session, 0));
}

TEST(DeviceFingerprint, HashesPrefixHostAndUserWithTheFallbacks) {
  struct Case {
    const char* computer;
    const char* user;
    const char* fingerprint;
  };
  const Case cases[] = {
      // Pins the prefix: a change would give every computer a new identity.
      {"PC-1", "anna", "e98b086bd61247d354c78178a63eecb5ad2714310df89d167a0590767cb3e929"},
      // Set but not text: the fallbacks, not the local names.
      {"\xff\xfe", "\xed\xa0\x80", "84c72ec6426062e4259ffcd7d1525099d31e18b14390092ec47b34d49204ba09"},
      {"", "", "f4584ba14d41b089d70f19e145ce17adefbb0c6a7080468ad7c70e28b12303a9"},
  };
  for (const auto& c : cases) {
    test::ScopedEnv env;
    env.set("COMPUTERNAME", c.computer).set("USERNAME", c.user);
    EXPECT_EQ(device_fingerprint(), c.fingerprint) << c.computer;
  }
}

TEST(DeviceFingerprint, UnsetVariablesStandForTheHostAndLoginName) {
  test::ScopedEnv env;
  env.unset("COMPUTERNAME").unset("USERNAME");
  auto unset = device_fingerprint();
  // Setting the variables to the host name and login name gives the same fingerprint as leaving
  // them unset, so those are the values unset variables stand for.
  env.set("COMPUTERNAME", *system_host_name()).set("USERNAME", *user_database_login_name());
  EXPECT_EQ(device_fingerprint(), unset);
}

class Bootstrap : public test::AuthTest {
 protected:
  Result<PersistedSession> bootstrap() { return test::run_task(bootstrap_session(state)); }
  void registration_answers(Json members) { server.on("POST", device_path, ok_reply(std::move(members))); }
  // A registration reply with device_id 42 that stays valid for an hour.
  void registration_answers_fresh(std::string token = "device-token") {
    registration_answers({{"device_id", 42}, {"token", std::move(token)},
                          {"expires_at", test::now_seconds() + 3600}});
  }
};

TEST_F(Bootstrap, AFreshHeldSessionIsAnsweredWithoutFileOrRequest) {
  // Starting early in a second keeps the 61 seconds of validity above the 60-second margin while
  // the test runs.
  test::at_start_of_a_second();
  auto fresh = session_expiring_in(61);
  fresh.user = UserDto{.id = 1, .display_name = "Anna", .username = "anna", .role = "user"};
  hold(fresh);
  EXPECT_EQ(bootstrap(), fresh);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(fs::exists(data_dir));  // not even the folder was resolved
}

TEST_F(Bootstrap, AHeldSessionAtTheMarginGoesOnToTheFile) {
  auto from_file = session_expiring_in(3600, "file-token");
  store(from_file);
  auto before = read_file(session_file);
  // A held session with exactly 60 seconds left counts as stale, so bootstrap reads the file, and
  // the file's hour-long session replaces the held one.
  hold(session_expiring_in(60));
  EXPECT_EQ(bootstrap(), from_file);
  EXPECT_EQ(held(), from_file);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(read_file(session_file), *before);  // taken up, not written again
}

TEST_F(Bootstrap, RegistersWhenNoStoredSessionIsUsable) {
  // Each case leaves the file missing or unusable: too short, sealed under a key file that was
  // then deleted, not valid JSON, lacking a token, or stale.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"no file", [] {}},
      {"too short", [&] { ASSERT_TRUE(replace_file(session_file, Bytes(11, 1)).has_value()); }},
      {"another key",
       [&] {
         store(session_expiring_in(3600));
         fs::remove(key_file);
       }},
      {"invalid json",
       [&] { ASSERT_TRUE(replace_file(session_file, *encrypt_session(test::bytes_of("{\"token\":"))).has_value()); }},
      {"no token",
       [&] {
         auto text = test::bytes_of("{\"device_id\":1,\"expires_at\":9999999999,\"user\":null}");
         ASSERT_TRUE(replace_file(session_file, *encrypt_session(text)).has_value());
       }},
      {"stale session", [&] { store(session_expiring_in(60)); }},
  };
  registration_answers_fresh();
  for (const auto& [name, prepare] : cases) {
    // State and data folder are reset for each case, so nothing held or stored carries over.
    state = make_auth_state();
    fs::remove_all(data_dir);
    fs::create_directories(data_dir);
    prepare();
    auto before = server.requests().size();
    auto session = bootstrap();
    ASSERT_TRUE(session.has_value()) << name;
    EXPECT_EQ(session->token, "device-token") << name;
    EXPECT_EQ(server.requests().size(), before + 1) << name;
    EXPECT_EQ(stored(), *session) << name << ": the registration replaces the file";
    EXPECT_EQ(held(), *session) << name;
  }
}

TEST_F(Bootstrap, SendsTheRegistrationWithoutTokenAndStoresOwnerOnly) {
  // The label is the raw COMPUTERNAME, trailing space and non-ASCII letter included.
  env.set("COMPUTERNAME", "Kuchyň-PC ").set("USERNAME", "anna");
  registration_answers_fresh();
  ASSERT_TRUE(bootstrap().has_value());
  auto request = server.requests().at(0);
  EXPECT_EQ(request.method, "POST");
  // The body's keys come in alphabetical order and carry the build's version.
  EXPECT_EQ(request.body,
            "{\"app_version\":\"" BV_VERSION "\",\"fingerprint_hash\":\"" + device_fingerprint() +
                "\",\"label\":\"Kuchyň-PC \"}");
  EXPECT_FALSE(request.header("Authorization").has_value());
  // The key file and the session file must each have mode 0600, owner read and write only.
  for (const auto& file : {key_file, session_file}) {
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write) << file;
  }
}

TEST_F(Bootstrap, UnsetComputerNameIsLabelledWithTheHostName) {
  env.unset("COMPUTERNAME").unset("USERNAME");
  registration_answers_fresh();
  ASSERT_TRUE(bootstrap().has_value());
  auto body = Json::parse(server.requests().at(0).body);
  EXPECT_EQ(body["label"], *system_host_name());
  EXPECT_EQ(body["fingerprint_hash"], device_fingerprint());
}

TEST_F(Bootstrap, AComputerNameThatIsNotTextIsLabelledPc) {
  env.set("COMPUTERNAME", "\xff");
  registration_answers_fresh();
  ASSERT_TRUE(bootstrap().has_value());
  EXPECT_EQ(Json::parse(server.requests().at(0).body)["label"], "PC");
}

TEST_F(Bootstrap, ReadsTheRegistrationReplyByItsRules) {
  struct Case {
    const char* name;
    Json members;
    std::optional<PersistedSession> expected;  // none: "device.php missing token"
  };
  const UserDto anna{.id = 5, .display_name = "Anna", .username = "anna", .role = "admin"};
  // t adds the required token "t", so each case varies only one other field.
  const auto t = [](Json extra) {
    extra["token"] = "t";
    return extra;
  };
  // The rules these cases show: token must be a string but may be empty. expires_at counts only as
  // an integer and otherwise becomes 0. device_id counts only as an integer that fits i64, so 7.0
  // is dropped. user must be a complete object or a four-element array in id, display_name,
  // username, role order; anything else means no user.
  const Case cases[] = {
      {"token missing", Json::object(), std::nullopt},
      {"token a number", {{"token", 5}}, std::nullopt},
      {"token null", {{"token", nullptr}}, std::nullopt},
      {"token empty", {{"token", ""}}, make_session(std::nullopt, "", 0)},
      {"expires_at absent", t({}), make_session(std::nullopt, "t", 0)},
      {"expires_at null", t({{"expires_at", nullptr}}), make_session(std::nullopt, "t", 0)},
      {"expires_at text", t({{"expires_at", "99"}}), make_session(std::nullopt, "t", 0)},
      {"expires_at 5.5", t({{"expires_at", 5.5}}), make_session(std::nullopt, "t", 0)},
      {"expires_at negative", t({{"expires_at", -9}}), make_session(std::nullopt, "t", -9)},
      {"device_id 7.0", t({{"device_id", 7.0}}), make_session(std::nullopt, "t", 0)},
      {"device_id above i64", t({{"device_id", 9223372036854775808ULL}}), make_session(std::nullopt, "t", 0)},
      {"device_id negative", t({{"device_id", -7}}), make_session(-7, "t", 0)},
      {"user null", t({{"user", nullptr}}), make_session(std::nullopt, "t", 0)},
      {"user lacks role", t({{"user", {{"id", 5}, {"display_name", "Anna"}, {"username", "anna"}}}}),
       make_session(std::nullopt, "t", 0)},
      {"user a number", t({{"user", 5}}), make_session(std::nullopt, "t", 0)},
      {"user as array", t({{"user", {5, "Anna", "anna", "admin"}}}), make_session(std::nullopt, "t", 0, anna)},
  };
  for (const auto& c : cases) {
    fs::remove_all(data_dir);
    registration_answers(c.members);
    // A fresh state and a removed folder for each case, so a failing case is shown to store and
    // hold nothing.
    auto state_for_case = make_auth_state();
    auto session = test::run_task(bootstrap_session(state_for_case));
    auto held_after = test::run_task(held_session(state_for_case));
    if (!c.expected) {
      ASSERT_FALSE(session.has_value()) << c.name;
      ASSERT_TRUE(session.error().is<AppError::Generic>()) << c.name;
      EXPECT_EQ(session.error().as<AppError::Generic>()->text, "device.php missing token") << c.name;
      EXPECT_FALSE(held_after.has_value()) << c.name;
      EXPECT_FALSE(fs::exists(session_file)) << c.name;
      continue;
    }
    EXPECT_EQ(session, *c.expected) << c.name;
    EXPECT_EQ(held_after, *c.expected) << c.name;
    EXPECT_EQ(stored(), *c.expected) << c.name;
  }
}

TEST_F(Bootstrap, ASessionWithoutExpiryRegistersAgainEveryTime) {
  // Without expires_at the session expires at 0 and is never fresh, so each bootstrap registers
  // again.
  registration_answers({{"token", "t"}});
  ASSERT_TRUE(bootstrap().has_value());
  ASSERT_TRUE(bootstrap().has_value());
  EXPECT_EQ(requests_to(device_path), 2U);
}

TEST_F(Bootstrap, FailuresLeaveTheHeldSessionInPlace) {
  // The held session expired 100 seconds ago, so each bootstrap tries to register.
  const auto stale = session_expiring_in(-100);
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<bool(const AppError&)> expected;
  };
  const Case cases[] = {
      {"server unreachable",
       [&] { make_server_unreachable(); },
       [](const AppError& e) { return e.is<AppError::Network>(); }},
      {"server refuses",
       [&] {
         // A 403 with ok false surfaces as an Api error carrying the server's error code.
         server.on("POST", device_path,
                   Reply::json({{"ok", false}, {"error", "device_banned"}, {"message", "Ne."}}, 403));
       },
       [](const AppError& e) { return e.as<AppError::Api>() && e.as<AppError::Api>()->code == "device_banned"; }},
      {"save fails",
       [&] {
         registration_answers_fresh();
         // A non-empty folder at the session file's path makes the save fail after a successful
         // registration.
         block_session_file();
       },
       [](const AppError& e) { return e.is<AppError::Io>(); }},
  };
  for (const auto& c : cases) {
    hold(stale);
    c.arrange();
    auto session = bootstrap();
    // Restores the live server address after each case, since the unreachable case redirected the
    // client.
    point_client_at(server.base_url());
    ASSERT_FALSE(session.has_value()) << c.name;
    EXPECT_TRUE(c.expected(session.error())) << c.name << ": " << error_to_json(session.error()).dump();
    EXPECT_EQ(held(), stale) << c.name;
    // require_token still returns the stale token, so a failed bootstrap does not clear what is
    // held.
    EXPECT_EQ(test::run_task(require_token(state)), stale.token) << c.name;
  }
}

// Without the XDG variables or HOME the data folder cannot be found. Loading is skipped, the
// registration is still sent, and the save fails with the generic error, leaving nothing held.
TEST_F(Bootstrap, UnresolvableFoldersSkipTheFileAndFailTheSave) {
  unresolvable_folders();
  registration_answers_fresh();
  auto session = bootstrap();
  ASSERT_FALSE(session.has_value());
  ASSERT_TRUE(session.error().is<AppError::Generic>());
  EXPECT_EQ(session.error().as<AppError::Generic>()->text, "Cannot resolve project dirs");
  EXPECT_EQ(requests_to(device_path), 1U);
  EXPECT_FALSE(held().has_value());
}

}  // namespace
}  // namespace bv
