/*
 * Serves one fixed status and body to every request and checks how the client classes the reply,
 * through outcome's one-word summary. The rows cover success, API errors built from the envelope's
 * ok, error and message members, non-2xx statuses, unparseable bodies and nesting depth.
 */
#include "client_fixture.hpp"

namespace bv::test {
namespace {

struct EnvelopeCase {
  const char* name;
  int status;
  const char* body;
  const char* expected;
};

// Only the row name is printed, so a failure never dumps the 400,000-byte body.
void PrintTo(const EnvelopeCase& c, std::ostream* out) { *out << c.name; }

// For example, nested(2) gives {"ok":true,"x":[[]]}.
std::string nested(std::size_t depth) {
  return R"({"ok":true,"x":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
}
// Deep enough that copying or writing the value would overflow a worker's stack.
const std::string too_deep = nested(200'000);
// 500 levels must still succeed and be echoed unchanged, so the depth limit lies between 500 and
// 200,000.
const std::string deep_enough = nested(500);
// Kept at namespace scope because rows hold c_str() pointers, which must outlive the test run.
const std::string deep_enough_answer = "ok " + deep_enough;

class Envelope : public ClientTest, public ::testing::WithParamInterface<EnvelopeCase> {};

TEST_P(Envelope, JudgesTheReply) {
  server.otherwise({.status = GetParam().status, .body = GetParam().body});
  EXPECT_EQ(outcome(get("/guides/list.php")), GetParam().expected);
}

// Only a boolean true ok with a 2xx status succeeds; 201 counts. A 404 or 302 with ok true, a text
// or missing ok, and non-object replies give request_failed. A non-text error becomes
// request_failed, while a missing or non-text message falls back to the code. Of duplicate keys,
// the later one wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, Envelope,
    ::testing::Values(
        EnvelopeCase{"whole_object", 200, R"({"ok":true,"guides":[]})", R"(ok {"guides":[],"ok":true})"},
        EnvelopeCase{"created", 201, R"({"ok":true})", R"(ok {"ok":true})"},
        EnvelopeCase{"members_sorted", 200, R"({"z":1,"ok":true,"a":2})", R"(ok {"a":2,"ok":true,"z":1})"},
        EnvelopeCase{"code_without_message", 200, R"({"ok":false,"error":"x"})", "api x|x"},
        EnvelopeCase{"code_and_message", 401, R"({"ok":false,"error":"bad","message":"Nope"})", "api bad|Nope"},
        EnvelopeCase{"ok_true_but_404", 404, R"({"ok":true})", "api request_failed|request_failed"},
        EnvelopeCase{"ok_true_but_302", 302, R"({"ok":true})", "api request_failed|request_failed"},
        EnvelopeCase{"html_500", 500, "<html><body>Error</body></html>", "client"},
        EnvelopeCase{"empty_200", 200, "", "client"},
        EnvelopeCase{"empty_500", 500, "", "client"},
        EnvelopeCase{"ok_as_text", 200, R"({"ok":"true"})", "api request_failed|request_failed"},
        EnvelopeCase{"ok_as_number", 200, R"({"ok":1,"error":"e"})", "api e|e"},
        EnvelopeCase{"missing_ok", 200, R"({"guides":[]})", "api request_failed|request_failed"},
        EnvelopeCase{"error_as_number", 200, R"({"ok":false,"error":5,"message":"m"})", "api request_failed|m"},
        EnvelopeCase{"error_empty", 200, R"({"ok":false,"error":""})", "api |"},
        EnvelopeCase{"message_not_text", 200, R"({"ok":false,"error":"c","message":7})", "api c|c"},
        EnvelopeCase{"array_reply", 200, "[1,2]", "api request_failed|request_failed"},
        EnvelopeCase{"text_reply", 200, R"("ok")", "api request_failed|request_failed"},
        EnvelopeCase{"ok_twice_later_wins", 200, R"({"ok":true,"ok":false})", "api request_failed|request_failed"},
        EnvelopeCase{"trailing_garbage", 200, R"({"ok":true} x)", "client"},
        EnvelopeCase{"nested_too_deep", 200, too_deep.c_str(), "client"},
        EnvelopeCase{"nested_within_limit", 200, deep_enough.c_str(), deep_enough_answer.c_str()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bv::test
