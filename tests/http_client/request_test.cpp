/*
 * Checks what the client puts on the wire: method, target, header order and values, the bearer
 * token, and the JSON body. A loopback server answers {"ok":true} to everything. Each test sends a
 * single request, and only_request returns that one recorded request.
 */
#include <algorithm>

#include "client_fixture.hpp"
#include "core/version.hpp"

namespace bv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Optional;

// Keeps only the headers the client sets itself, in sending order, so the order check does not
// depend on headers the HTTP library adds.
std::vector<std::string> ours_in_order(const RecordedRequest& request) {
  std::vector<std::string> names;
  for (const auto& name : request.header_names()) {
    if (name == "Accept" || name.starts_with("X-Client-") || name == "Authorization") names.push_back(name);
  }
  return names;
}

class Request : public ClientTest {
 protected:
  void SetUp() override {
    // Runs the base setup, which clears proxy variables, before installing the default reply.
    ClientTest::SetUp();
    server.otherwise(Reply::json({{"ok", true}}));
  }
  RecordedRequest only_request() {
    const auto requests = server.requests();
    EXPECT_EQ(requests.size(), 1U);
    // A wrong count is recorded by EXPECT, and an empty list yields a default request, so later
    // checks fail on values instead of crashing on front().
    return requests.empty() ? RecordedRequest{} : requests.front();
  }
};

TEST_F(Request, GetCarriesTheStandardHeadersAndNoBody) {
  // The query is already encoded, and the target shows it passed through without being encoded
  // again.
  ASSERT_TRUE(get("/guides/detail.php?slug=a%20b"));
  const RecordedRequest request = only_request();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/guides/detail.php?slug=a%20b");
  EXPECT_THAT(ours_in_order(request), ElementsAre("Accept", "X-Client-Kind", "X-Client-Version"));
  EXPECT_THAT(request.header("Accept"), Optional(std::string("application/json")));
  EXPECT_THAT(request.header("X-Client-Kind"), Optional(std::string("desktop")));
  EXPECT_THAT(request.header("X-Client-Version"), Optional(std::string(BV_VERSION)));
  // The User-Agent carries the build version after a slash.
  EXPECT_THAT(request.header("User-Agent"), Optional(std::string("VivavaziVavuzov/" BV_VERSION)));
  EXPECT_THAT(request.header("Accept-Encoding"), Optional(std::string("gzip")));
  EXPECT_EQ(request.header("Authorization"), std::nullopt);
  EXPECT_EQ(request.header("Content-Type"), std::nullopt);
  EXPECT_EQ(request.body, "");
}

TEST_F(Request, PathFollowsTheBaseUrlUnchanged) {
  // This inner override replaces the fixture's for its scope. The request path is appended to the
  // base URL as it stands, so the "/api" prefix shows up in the target.
  http_testing::ScopedClientOverride prefixed(server.base_url() + "/api");
  ASSERT_TRUE(get("/guides/categories.php"));
  EXPECT_EQ(only_request().target, "/api/guides/categories.php");
}

struct TokenCase {
  const char* name;
  // A std::string, not an optional, so the "empty" row sends a real empty token; it still produces
  // "Bearer " with nothing after it.
  std::string token;
};

void PrintTo(const TokenCase& c, std::ostream* out) { *out << c.name; }

class TokenHeader : public Request, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(TokenHeader, IsBearerAndTheTokenAsHeld) {
  ASSERT_TRUE(get("/auth/me.php", GetParam().token));
  const RecordedRequest request = only_request();
  EXPECT_THAT(ours_in_order(request), ElementsAre("Accept", "X-Client-Kind", "X-Client-Version", "Authorization"));
  EXPECT_THAT(request.header("Authorization"), Optional("Bearer " + GetParam().token));
}

// A tab and non-UTF-8 high bytes are sent as held.
INSTANTIATE_TEST_SUITE_P(Cases, TokenHeader,
                         ::testing::Values(TokenCase{"plain", "abc.DEF-123"}, TokenCase{"empty", ""},
                                           TokenCase{"inner_tab", "a\tb"},
                                           TokenCase{"high_bytes", "\xC4\x8D\xFF"}),
                         [](const auto& info) { return std::string(info.param.name); });

class ControlToken : public Request, public ::testing::WithParamInterface<std::string> {};

TEST_P(ControlToken, IsRefusedBeforeAnythingIsSent) {
  EXPECT_EQ(outcome(get("/auth/me.php", GetParam())), "bad_input");
  EXPECT_EQ(outcome(post("/auth/logout.php", Json::object(), GetParam())), "bad_input");
  EXPECT_TRUE(server.requests().empty());
}

// CR LF, a lone LF, NUL (built with an explicit length so it survives), 0x01, 0x1f and DEL are
// each refused for both GET and POST, with nothing reaching the server.
INSTANTIATE_TEST_SUITE_P(Cases, ControlToken,
                         ::testing::Values("a\r\nX-Evil: 1", "a\nb", std::string("a\0b", 3), "\x01", "a\x1f",
                                           "a\x7f"));

TEST_F(Request, PostSendsCompactSortedJson) {
  Json body = Json::object();
  body["username"] = "u";
  body["password"] = "p";
  // Members are inserted out of order; the wire body must be compact, sorted, and keep the UTF-8
  // bytes raw.
  body["display_name"] = "Jan Nov\xC3\xA1k";
  ASSERT_TRUE(post("/auth/register.php", std::move(body), "t"));
  const RecordedRequest request = only_request();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.body, "{\"display_name\":\"Jan Nov\xC3\xA1k\",\"password\":\"p\",\"username\":\"u\"}");
  EXPECT_THAT(request.header("Content-Type"), Optional(std::string("application/json")));
  EXPECT_THAT(request.header("Authorization"), Optional(std::string("Bearer t")));
}

TEST_F(Request, LargePostGoesOutWithoutWaitingForContinue) {
  // 64 KiB of body. No Expect header means the client does not pause for a 100-continue reply.
  const std::string note(64 * 1024, 'n');
  ASSERT_TRUE(post("/diagnostics/submit.php", {{"note", note}}));
  const RecordedRequest request = only_request();
  EXPECT_EQ(request.header("Expect"), std::nullopt);
  EXPECT_EQ(request.body, Json({{"note", note}}).dump());
}

TEST_F(Request, EmptyObjectBodyIsSentAsBraces) {
  // An empty object is sent as "{}", not as an empty body.
  ASSERT_TRUE(post("/auth/logout.php", Json::object()));
  EXPECT_EQ(only_request().body, "{}");
}

}  // namespace
}  // namespace bv::test
