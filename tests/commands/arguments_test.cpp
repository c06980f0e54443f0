/*
 * Feeds each call in argument_cases through the invoke harness as the page sends it. A call
 * expecting a failure must be rejected with exactly that framework text. Any other call must get
 * past argument reading to the command's own answer.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/invoke_harness.hpp"

namespace bv {
namespace {

// A call as the page sends it (argument text parsed like the bridge does) and the argument
// failure it must get, or none when the arguments are read and the command itself runs.
struct ArgumentCase {
  const char* command;
  const char* args;
  std::optional<std::string> failure;
};

// Builds "invalid argument `<key>` of command `<command>`: " followed by the reason, the form
// every expected failure takes.
std::string failure(const char* key, const char* command, const std::string& reason) {
  return std::string("invalid argument `") + key + "` of command `" + command + "`: " + reason;
}

std::string missing(const char* key, const char* command) {
  return failure(key, command, std::string("missing required key `") + key + "`");
}

// i64 accepts its full range but refuses any float (even 7.0), strings, booleans, null and 2^63.
// Unknown keys and keys differing only in case are ignored. An array in place of an object reads
// as a missing key. Optional strings accept null. Only the first bad key is reported: sessionId is
// checked before sinceMessageId or completed, so a mistyped sinceMessageId still yields missing
// sessionId.
const ArgumentCase argument_cases[] = {
    {"sessions_end", R"({"sessionId":7})", std::nullopt},
    {"sessions_end", R"({"sessionId":-7})", std::nullopt},
    {"sessions_end", R"({"sessionId":9223372036854775807})", std::nullopt},
    {"sessions_end", R"({"sessionId":-9223372036854775808})", std::nullopt},
    {"sessions_end", R"({"sessionId":7.5})",
     failure("sessionId", "sessions_end", "invalid type: floating point `7.5`, expected i64")},
    {"sessions_end", R"({"sessionId":7.0})",
     failure("sessionId", "sessions_end", "invalid type: floating point `7.0`, expected i64")},
    {"sessions_end", R"({"sessionId":"7"})",
     failure("sessionId", "sessions_end", R"(invalid type: string "7", expected i64)")},
    {"sessions_end", R"({"sessionId":9223372036854775808})",
     failure("sessionId", "sessions_end",
             "invalid value: integer `9223372036854775808`, expected i64")},
    {"sessions_end", R"({"sessionId":true})",
     failure("sessionId", "sessions_end", "invalid type: boolean `true`, expected i64")},
    {"sessions_end", R"({"sessionId":null})",
     failure("sessionId", "sessions_end", "invalid type: null, expected i64")},
    {"sessions_end", R"({"sessionId":1,"unknown":[1,2],"SessionId":"x"})", std::nullopt},
    {"sessions_end", R"([7])", missing("sessionId", "sessions_end")},
    {"sessions_poll", R"({"sessionId":7})", missing("sinceMessageId", "sessions_poll")},
    {"sessions_poll", R"({"sinceMessageId":"x"})", missing("sessionId", "sessions_poll")},
    {"guides_list", R"({})", std::nullopt},
    {"guides_list", R"({"category":null,"tag":"a","query":""})", std::nullopt},
    {"guides_list", R"({"category":5})",
     failure("category", "guides_list", "invalid type: integer `5`, expected a string")},
    {"guides_list", R"({"tag":{}})",
     failure("tag", "guides_list", "invalid type: map, expected a string")},
    {"auth_register", R"({})", missing("username", "auth_register")},
    {"auth_register", R"({"username":"u","displayName":"d"})", missing("password", "auth_register")},
    {"auth_login", R"({"username":"","password":""})", std::nullopt},
    {"guides_report_progress", R"({"guideSlug":"g","source":"s","sessionId":"1"})",
     failure("sessionId", "guides_report_progress", R"(invalid type: string "1", expected i64)")},
    {"guides_report_progress", R"({"guideSlug":"g","source":"s","lastStepId":null})",
     missing("completed", "guides_report_progress")},
    {"guides_report_progress", R"({"guideSlug":"g","source":"s","completed":1})",
     failure("completed", "guides_report_progress", "invalid type: integer `1`, expected a boolean")},
    {"guides_report_progress", R"({"guideSlug":"g","source":"s","completed":false})", std::nullopt},
    {"diagnostics_submit", R"({"sessionId":null,"note":null})", std::nullopt},
    {"diagnostics_submit", R"({"note":["x"]})",
     failure("note", "diagnostics_submit", "invalid type: sequence, expected a string")},
    {"broadcasts_ack", R"({"broadcastId":[]})",
     failure("broadcastId", "broadcasts_ack", "invalid type: sequence, expected i64")},
    {"codes_redeem", R"({"code":""})", std::nullopt},
    {"sessions_send_message", R"({"sessionId":1,"body":"ahoj"})", std::nullopt},
    {"history_list", R"(null)", std::nullopt},
};

TEST(CommandArguments, AreReadInTableOrderWithTheFrameworksFailureText) {
  testing::InvokeHarness harness;
  for (const auto& [command, args, expected] : argument_cases) {
    SCOPED_TRACE(std::string(command) + " " + args);
    auto answer = harness.call(command, Json::parse(args));
    // Argument failures are JSON strings and command errors are objects. So an exact string match
    // proves the rejection, and any non-string value shows the arguments were read.
    Json value = answer.value();
    if (expected) {
      EXPECT_FALSE(answer.resolved);
      EXPECT_EQ(value, Json(*expected));
    } else {
      // Read fine: what follows is the command's own answer, never an argument failure.
      EXPECT_FALSE(value.is_string()) << answer.json;
    }
  }
}

}  // namespace
}  // namespace bv
