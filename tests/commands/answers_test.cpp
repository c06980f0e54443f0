/*
 * Checks how command results become the text answered to the page: a resolved flag plus JSON text.
 * Replies are dumped compact, with members sorted at every depth and non-ASCII kept as is.
 * Sessions are written in field order, token included. Failures become an object with key, message
 * and, for HTTP errors, status. Argument failures become a JSON string.
 */
#include <gtest/gtest.h>

#include "commands/answers.hpp"

namespace bv {
namespace {

TEST(Answers, ReplyIsCompactWithSortedMembersAtEveryDepth) {
  auto reply = Json::parse(R"({ "z": 1, "ok": true, "a": [ {"y": "é", "b": null} ] })");
  auto outcome = answer_reply(std::move(reply));
  EXPECT_TRUE(outcome.resolved);
  EXPECT_EQ(outcome.json, R"({"a":[{"b":null,"y":"é"}],"ok":true,"z":1})");
}

TEST(Answers, SessionIsWrittenInFieldOrderWithItsToken) {
  PersistedSession session{.device_id = 3, .token = "t", .expires_at = 9, .user = std::nullopt};
  auto outcome = answer_session(std::move(session));
  EXPECT_TRUE(outcome.resolved);
  EXPECT_EQ(outcome.json, R"({"device_id":3,"token":"t","expires_at":9,"user":null})");
}

TEST(Answers, FailuresRejectWithACommandErrorObject) {
  auto http = answer_reply(fail(AppError::Http{503, "down"}));
  EXPECT_FALSE(http.resolved);
  EXPECT_EQ(http.json, R"({"key":"http","message":"down","status":503})");
  auto api = answer_session(fail(AppError::Api{"no_session", "Zavolej nejdřív auth_bootstrap."}));
  EXPECT_FALSE(api.resolved);
  EXPECT_EQ(api.json, R"({"key":"no_session","message":"Zavolej nejdřív auth_bootstrap."})");
}

TEST(Answers, ArgumentFailureRejectsWithAJsonString) {
  auto outcome = reject_arguments({"bad \"key\""});
  EXPECT_FALSE(outcome.resolved);
  EXPECT_EQ(outcome.json, R"("bad \"key\"")");
  EXPECT_EQ(answer_null().json, "null");
}

}  // namespace
}  // namespace bv
