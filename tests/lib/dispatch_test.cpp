#include <gtest/gtest.h>

#include "commands/auth/auth_commands.hpp"
#include "commands/broadcasts/broadcasts_commands.hpp"
#include "commands/codes/codes_commands.hpp"
#include "commands/diagnostics/diagnostics_commands.hpp"
#include "commands/guides/guides_commands.hpp"
#include "commands/history/history_commands.hpp"
#include "commands/sessions/sessions_commands.hpp"
#include "lib/dispatch.hpp"
#include "support/invoke_harness.hpp"

namespace bv {
namespace {

struct Named {
  const char* name;
  CommandFn command;
};

constexpr Named all_commands[] = {
    {"auth_bootstrap", auth_bootstrap},
    {"auth_register", auth_register},
    {"auth_login", auth_login},
    {"auth_me", auth_me},
    {"auth_logout", auth_logout},
    {"guides_list", guides_list},
    {"guides_detail", guides_detail},
    {"guides_categories", guides_categories},
    {"guides_tags", guides_tags},
    {"guides_report_progress", guides_report_progress},
    {"sessions_poll", sessions_poll},
    {"sessions_send_message", sessions_send_message},
    {"sessions_end", sessions_end},
    {"history_list", history_list},
    {"broadcasts_list", broadcasts_list},
    {"broadcasts_ack", broadcasts_ack},
    {"codes_redeem", codes_redeem},
    {"diagnostics_submit", diagnostics_submit},
};

TEST(MatchCommand, EveryNameFindsItsOwnCommand) {
  for (const auto& [name, command] : all_commands) {
    EXPECT_EQ(match_command(name), command) << name;
  }
}

TEST(MatchCommand, NearMissesAreDeclined) {
  const char* near_misses[] = {
      "auth_mE", "Auth_me", "auth_me ", "auth_mee", " auth_me", "auth_m",
      "auth_logon", "guides_lisT", "sessions_enD", "broadcasts_acK", "guides_categorieS",
      "diagnostics_submiT", "sessions_send_messagE", "guides_report_progresS",
      "guides_report_progress_", "abcdef", "abcdefghijklmnopqrstuvw",
      "", "auth_me_", "history_lis", "codes_redeem\n",
  };
  for (const char* name : near_misses) EXPECT_EQ(match_command(name), nullptr) << '"' << name << '"';
  // An embedded NUL is part of the name's bytes.
  EXPECT_EQ(match_command(std::string_view("auth_m\0", 7)), nullptr);
}

TEST(Dispatch, UnknownNameIsRejectedWithTextNamingIt) {
  testing::InvokeHarness harness;
  for (std::string name : {"auth_mE", "auth_me ", "auth_mee", "sixsix", "twenty_three_bytes_long"}) {
    auto answer = harness.call(name);
    EXPECT_FALSE(answer.resolved);
    EXPECT_EQ(answer.value(), Json("command `" + name + "` not found")) << name;
  }
}

TEST(Dispatch, EveryCommandAnswersWithACommandErrorWhenItFails) {
  // No session is held and no server is reachable: each command fails as a value.
  testing::InvokeHarness harness;
  Json args = {{"username", "u"},      {"password", "p"},     {"displayName", "d"},
               {"slug", "s"},          {"guideSlug", "g"},    {"source", "manual"},
               {"completed", true},    {"sessionId", 1},      {"sinceMessageId", 0},
               {"body", "b"},          {"broadcastId", 2},    {"code", "c"}};
  for (const auto& [name, command] : all_commands) {
    auto answer = harness.call(name, args);
    if (answer.resolved) continue;  // e.g. auth_logout answers null
    Json error = answer.value();
    ASSERT_TRUE(error.is_object()) << name << ": " << answer.json;
    EXPECT_TRUE(error.contains("key") && error.contains("message")) << name;
  }
}

TEST(Dispatch, CallsRunSideBySideAndEachIsAnsweredOnce) {
  testing::InvokeHarness harness;
  Json args = {{"sessionId", 1}, {"sinceMessageId", 0}};
  auto first = harness.start("sessions_poll", args);
  auto second = harness.start("sessions_poll", args);
  ASSERT_TRUE(first->wait().has_value());
  ASSERT_TRUE(second->wait().has_value());
  EXPECT_EQ(first->answers().size(), 1U);
  EXPECT_EQ(second->answers().size(), 1U);
}

TEST(Dispatch, DeclinesWithoutTakingTheAnswerChannel) {
  auto channel = std::make_shared<testing::RecordingChannel>();
  shell::StateManager states;
  EXPECT_FALSE(dispatch_command({"nope", Json::object(), channel, &states}));
  EXPECT_TRUE(channel->answers().empty());
}

}  // namespace
}  // namespace bv
