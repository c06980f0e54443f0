/*
 * Checks every support command against the scripted server through the test harness. One table
 * lists each command with its arguments and the exact method, target and JSON body it must send.
 * Parameterized tests run each row signed in, signed out, against a JSON failure, against a
 * non-JSON reply and, for all but guides_detail, against a dropped connection. Further tests pin
 * argument validation, the order of guide list filters, the decimal form of 64-bit poll ids, and
 * that an expired session still sends its token.
 */
#include <algorithm>
#include <iterator>
#include <limits>

#include <gmock/gmock.h>

#include "support_fixture.hpp"

namespace bv::test {
namespace {

// One call of each command and the request it must make.
struct CommandCase {
  // Names the gtest instance and the failure output, through label and PrintTo.
  const char* label;
  const char* command;
  const char* args;
  const char* method;
  const char* target;
  const char* body;  // empty for a GET; null: the machine's report (diagnostics_submit_test.cpp)
};

// The expected bodies show how the commands map their arguments: camelCase arguments become
// snake_case members, keys come out sorted, absent optional ones are sent as null (progress_bare),
// and text such as " ab12 " or "  Dobrý den \n" is sent unchanged. A guides_list GET with no
// filters still ends in "?", unlike the other GETs.
const CommandCase commands[] = {
    {"guides_list", "guides_list", "{}", "GET", "/guides/list.php?", ""},
    {"guides_detail", "guides_detail", R"({"slug":"wifi-reset"})", "GET", "/guides/detail.php?slug=wifi-reset", ""},
    {"guides_categories", "guides_categories", "{}", "GET", "/guides/categories.php", ""},
    {"guides_tags", "guides_tags", "{}", "GET", "/guides/tags.php", ""},
    {"progress_bare", "guides_report_progress", R"({"source":"catalog","guideSlug":"wifi-reset","completed":false})",
     "POST", "/guides/progress.php",
     R"({"completed":false,"guide_slug":"wifi-reset","last_step_id":null,"session_id":null,"source":"catalog"})"},
    {"progress_full", "guides_report_progress",
     R"({"sessionId":-4,"lastStepId":"s3","completed":true,"guideSlug":"Oprava tiskárny!","source":"code"})", "POST",
     "/guides/progress.php",
     R"({"completed":true,"guide_slug":"Oprava tiskárny!","last_step_id":"s3","session_id":-4,"source":"code"})"},
    {"history_list", "history_list", "{}", "GET", "/history/list.php", ""},
    {"sessions_poll", "sessions_poll", R"({"sessionId":42,"sinceMessageId":0})", "GET",
     "/sessions/poll.php?session_id=42&since_message_id=0", ""},
    {"message_empty", "sessions_send_message", R"({"sessionId":42,"body":""})", "POST", "/sessions/messages.php",
     R"({"body":"","session_id":42})"},
    {"message_blanks", "sessions_send_message", R"({"body":"  Dobrý den \n","sessionId":42})", "POST",
     "/sessions/messages.php", R"({"body":"  Dobrý den \n","session_id":42})"},
    {"sessions_end", "sessions_end", R"({"sessionId":42})", "POST", "/sessions/end.php", R"({"session_id":42})"},
    {"broadcasts_list", "broadcasts_list", "{}", "GET", "/broadcasts/list.php", ""},
    {"ack_zero", "broadcasts_ack", R"({"broadcastId":0})", "POST", "/broadcasts/ack.php", R"({"broadcast_id":0})"},
    {"ack_negative", "broadcasts_ack", R"({"broadcastId":-3})", "POST", "/broadcasts/ack.php",
     R"({"broadcast_id":-3})"},
    {"redeem_as_given", "codes_redeem", R"({"code":" ab12 "})", "POST", "/codes/redeem.php", R"({"code":" ab12 "})"},
    {"redeem_empty", "codes_redeem", R"({"code":""})", "POST", "/codes/redeem.php", R"({"code":""})"},
    {"diagnostics_submit", "diagnostics_submit", "{}", "POST", "/diagnostics/report.php", nullptr},
};

// gtest finds PrintTo by lookup in the parameter's namespace and uses it to print a failing case
// by its label instead of its raw bytes.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.label; }

class EveryCommand : public SupportCommandTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(EveryCommand, SendsItsRequestWithTheTokenAndAnswersTheWholeReply) {
  const auto& c = GetParam();
  sign_in();
  // The fallback body has unsorted keys at both levels, so the expected answer shows that the
  // reply is re-serialized with sorted keys, not passed through as text.
  server.otherwise({.body = R"({"z":[{"y":1,"b":2}],"ok":true,"a":null})"});

  auto answer = harness.call(c.command, Json::parse(c.args));

  EXPECT_TRUE(answer.resolved);
  EXPECT_EQ(answer.json, R"({"a":null,"ok":true,"z":[{"b":2,"y":1}]})");
  auto request = only_request();
  EXPECT_EQ(request.method, c.method);
  EXPECT_EQ(request.target, c.target);
  // A null body marks the diagnostics report, which depends on the machine and is checked in its
  // own test.
  if (c.body) {
    EXPECT_EQ(request.body, c.body);
  }
  EXPECT_EQ(request.header("Authorization"), std::string("Bearer ") + test_token);
  // Only POST requests are checked for a JSON Content-Type; GETs are not checked for its absence.
  if (std::string_view(c.method) == "POST") {
    EXPECT_EQ(request.header("Content-Type"), "application/json");
  }
}

// There is no sign_in here, so the command must fail before any request, with the fixed no_session
// text.
TEST_P(EveryCommand, WithoutASessionAnswersNoSessionAndSendsNothing) {
  auto answer = harness.call(GetParam().command, Json::parse(GetParam().args));

  EXPECT_FALSE(answer.resolved);
  EXPECT_EQ(answer.json, R"({"key":"no_session","message":"Zavolej nejdřív auth_bootstrap."})");
  EXPECT_TRUE(server.requests().empty());
}

TEST_P(EveryCommand, PassesAServerFailureOnAsItsError) {
  sign_in();
  // The server answers 409 with ok false. The answer keeps the server's error code as key and its
  // message, without the ok member.
  server.otherwise(Reply::json({{"ok", false}, {"error", "session_closed"}, {"message", "Relace skončila."}}, 409));

  auto answer = harness.call(GetParam().command, Json::parse(GetParam().args));

  EXPECT_FALSE(answer.resolved);
  EXPECT_EQ(answer.json, R"({"key":"session_closed","message":"Relace skončila."})");
}

TEST_P(EveryCommand, ReportsAReplyThatIsNotJson) {
  sign_in();
  // A 500 with an HTML body cannot be parsed, so the answer carries the client's own error key
  // rather than any server text.
  server.otherwise({.status = 500, .body = "<html>Internal error</html>"});

  auto answer = harness.call(GetParam().command, Json::parse(GetParam().args));

  EXPECT_FALSE(answer.resolved);
  EXPECT_EQ(answer.value().at("key"), client_error_key);
}

// guides_detail falls back to its offline copy instead (guides_detail_test.cpp).
class EveryCommandButDetail : public EveryCommand {};

TEST_P(EveryCommandButDetail, ReportsAnUnreachableServerWithTheClientsText) {
  sign_in();
  // A dropped connection gives the client a transport error. Its message must be non-empty and
  // differ from offline_message, which guides_detail uses when it has no stored copy.
  server.otherwise({.drop_connection = true});

  auto answer = harness.call(GetParam().command, Json::parse(GetParam().args));

  EXPECT_FALSE(answer.resolved);
  auto error = answer.value();
  EXPECT_EQ(error.at("key"), "network");
  EXPECT_FALSE(error.at("message").get<std::string>().empty());
  EXPECT_NE(error.at("message"), offline_message);
}

// gtest instance names may only use letters, digits and underscores; the labels are written that
// way, and each one is unique.
std::string label(const ::testing::TestParamInfo<CommandCase>& info) { return info.param.label; }

// Filters by command rather than by label, so any guides_detail row is left out.
std::vector<CommandCase> all_but_detail() {
  std::vector<CommandCase> rest;
  std::copy_if(std::begin(commands), std::end(commands), std::back_inserter(rest),
               [](const CommandCase& c) { return std::string_view(c.command) != "guides_detail"; });
  return rest;
}

INSTANTIATE_TEST_SUITE_P(Table, EveryCommand, ::testing::ValuesIn(commands), label);
INSTANTIATE_TEST_SUITE_P(Table, EveryCommandButDetail, ::testing::ValuesIn(all_but_detail()), label);

// Each case is a command, arguments that fail validation, and a name expected in the error text.
// Rejections include a missing member, a wrong JSON type, null where a number is required, a
// fraction where an integer is required, and a sessionId above std::int64_t's range. The answer is
// a plain string, not a key and message object. The server records nothing, so no case reaches the
// network.
TEST_F(SupportCommandTest, ArgumentFailuresAreTheFrameworksTextAndSendNothing) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"sessions_poll", R"({"sessionId":42})", "sinceMessageId"},
      {"sessions_poll", R"({"sessionId":"7","sinceMessageId":0})", "sessionId"},
      {"sessions_send_message", R"({"sessionId":42})", "body"},
      {"sessions_end", R"({"sessionId":null})", "sessionId"},
      {"guides_report_progress", R"({"guideSlug":"g","source":"catalog"})", "completed"},
      {"guides_report_progress", R"({"guideSlug":"g","source":"catalog","sessionId":1.5,"completed":true})",
       "sessionId"},
      {"guides_detail", "{}", "slug"},
      {"guides_list", R"({"category":5})", "category"},
      {"broadcasts_ack", R"({"broadcastId":7.5})", "broadcastId"},
      {"codes_redeem", R"({"code":1})", "code"},
      {"diagnostics_submit", R"({"note":5})", "note"},
      {"diagnostics_submit", R"({"sessionId":9223372036854775808})", "sessionId"},
  };
  sign_in();
  for (const auto& [command, args, key] : cases) {
    auto answer = harness.call(command, Json::parse(args));
    EXPECT_FALSE(answer.resolved) << command << " " << args;
    ASSERT_TRUE(answer.value().is_string()) << answer.json;
    EXPECT_THAT(answer.value().get<std::string>(), ::testing::HasSubstr(key)) << command << " " << args;
  }
  EXPECT_TRUE(server.requests().empty());
}

// The query always lists category, tag and q in that order, whatever the argument order. It skips
// null filters but keeps an empty one as "category=&". It percent-encodes a space as %20 and each
// UTF-8 byte separately. Every pair ends in "&", so no filters leave a bare "?".
TEST_F(SupportCommandTest, ListFiltersComeInTheirOrderEachEndingInAmpersand) {
  const std::pair<const char*, const char*> cases[] = {
      {"{}", "/guides/list.php?"},
      {R"({"category":null,"tag":null,"query":"a b"})", "/guides/list.php?q=a%20b&"},
      {R"({"category":"síť"})", "/guides/list.php?category=s%C3%AD%C5%A5&"},
      {R"({"category":""})", "/guides/list.php?category=&"},
      {R"({"query":"c","tag":"b","category":"a"})", "/guides/list.php?category=a&tag=b&q=c&"},
  };
  sign_in();
  server.otherwise(Reply::json({{"ok", true}, {"guides", Json::array()}}));
  for (const auto& [args, path] : cases) {
    EXPECT_TRUE(harness.call("guides_list", Json::parse(args)).resolved) << args;
    EXPECT_EQ(server.requests().back().target, path) << args;
  }
}

TEST_F(SupportCommandTest, PollPathWritesBothIdsInPlainDecimal) {
  // The extreme values would change if passed through a double or an unsigned type, so they check
  // that both ids are written as exact signed decimal.
  constexpr auto min = std::numeric_limits<std::int64_t>::min();
  constexpr auto max = std::numeric_limits<std::int64_t>::max();
  const std::tuple<std::int64_t, std::int64_t, const char*> cases[] = {
      {42, 0, "/sessions/poll.php?session_id=42&since_message_id=0"},
      {42, -7, "/sessions/poll.php?session_id=42&since_message_id=-7"},
      {max, min, "/sessions/poll.php?session_id=9223372036854775807&since_message_id=-9223372036854775808"},
      {min, max, "/sessions/poll.php?session_id=-9223372036854775808&since_message_id=9223372036854775807"},
  };
  sign_in();
  server.otherwise(Reply::json({{"ok", true}}));
  for (const auto& [session_id, since, path] : cases) {
    EXPECT_TRUE(harness.call("sessions_poll", {{"sessionId", session_id}, {"sinceMessageId", since}}).resolved);
    EXPECT_EQ(server.requests().back().target, path);
  }
}

TEST_F(SupportCommandTest, ExpiredSessionStillSendsItsToken) {
  // The session is stored directly through hold_session rather than sign_in, with "old" as its
  // token. The call must still send that token rather than refuse locally.
  run_task(hold_session(harness.auth(), PersistedSession{std::nullopt, "old", 1, std::nullopt}));
  server.otherwise(Reply::json({{"ok", true}}));
  EXPECT_TRUE(harness.call("history_list").resolved);
  EXPECT_EQ(only_request().header("Authorization"), "Bearer old");
}

}  // namespace
}  // namespace bv::test
