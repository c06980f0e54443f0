/*
 * Checks the command table and dispatch by name. The table must hold eighteen distinct names, each
 * with its own function. match_command must accept only exact byte matches. Unknown names must be
 * rejected with text naming them, and a failing command must reach the caller as an object with
 * key and message. InvokeHarness issues the calls and records each answer.
 */
#include <gtest/gtest.h>

#include <set>

#include "lib/command_table.hpp"
#include "lib/dispatch.hpp"
#include "support/invoke_harness.hpp"

namespace bv {
namespace {

TEST(CommandTable, HoldsEighteenDistinctNamesAndCommands) {
  std::set<std::string_view> names;
  std::set<CommandFn> commands;
  for (const auto& [name, command] : command_table) {
    EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
    // Two names sharing one function also fail the test.
    EXPECT_TRUE(commands.insert(command).second) << "shared command: " << name;
  }
  EXPECT_EQ(names.size(), 18U);
}

TEST(MatchCommand, EveryNameFindsItsOwnCommand) {
  for (const auto& [name, command] : command_table) {
    EXPECT_EQ(match_command(name), command) << name;
  }
}

TEST(MatchCommand, NearMissesAreDeclined) {
  // Near misses change the case of a single byte, add spaces, add or drop one byte, or add a
  // newline, plus unrelated six- and twenty-three-byte strings.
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
    // Unresolved means rejected; the rejection's value is the text naming the command.
    EXPECT_FALSE(answer.resolved);
    EXPECT_EQ(answer.value(), Json("command `" + name + "` not found")) << name;
  }
}

TEST(Dispatch, EveryCommandAnswersWithACommandErrorWhenItFails) {
  // No session is held and no server is reachable: each command fails as a value.
  testing::InvokeHarness harness;
  // One argument object is shared by every command in the loop.
  Json args = {{"username", "u"},      {"password", "p"},     {"displayName", "d"},
               {"slug", "s"},          {"guideSlug", "g"},    {"source", "manual"},
               {"completed", true},    {"sessionId", 1},      {"sinceMessageId", 0},
               {"body", "b"},          {"broadcastId", 2},    {"code", "c"}};
  for (const auto& [name, command] : command_table) {
    auto answer = harness.call(std::string(name), args);
    // Resolved answers are skipped; only rejections are checked for their shape.
    if (answer.resolved) continue;  // e.g. auth_logout answers null
    Json error = answer.value();
    ASSERT_TRUE(error.is_object()) << name << ": " << answer.json;
    EXPECT_TRUE(error.contains("key") && error.contains("message")) << name;
  }
}

TEST(Dispatch, CallsRunSideBySideAndEachIsAnsweredOnce) {
  testing::InvokeHarness harness;
  Json args = {{"sessionId", 1}, {"sinceMessageId", 0}};
  // Both polls start before either is awaited, so they run at once; each must get exactly one
  // answer.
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
  // An unknown name returns false, and nothing is written to the channel, which is left to the
  // caller.
  EXPECT_FALSE(dispatch_command({"nope", Json::object(), channel, &states}));
  EXPECT_TRUE(channel->answers().empty());
}

}  // namespace
}  // namespace bv
