/*
 * Exercises guides_detail, the one command that keeps an offline copy. A successful reply is
 * stored as compact sorted JSON under a file name filtered from the slug. On a dropped connection,
 * the command serves that copy unchanged or, without a copy, a network error with offline_message.
 * Other tests check that server failures leave the cache alone, that an unusable cache folder only
 * loses the offline copy, and that the session check comes before any cache read.
 */
#include "support/gzip_replies.hpp"
#include "support_fixture.hpp"

namespace bv::test {
namespace {

namespace fs = std::filesystem;

// The exact answer when neither the server nor a usable stored copy is available.
const std::string offline_error =
    std::string(R"({"key":"network","message":")") + offline_message + R"("})";

class GuidesDetail : public SupportCommandTest {
 protected:
  GuidesDetail() { sign_in(); }

  testing::Answer detail(const std::string& slug) { return harness.call("guides_detail", {{"slug", slug}}); }
  // A dropped connection is what makes the command fall back to its stored copy.
  void go_offline() { server.otherwise({.drop_connection = true}); }
};

TEST_F(GuidesDetail, EncodesTheSlugAndStoresTheReplyUnderItsFilteredName) {
  // The file names here keep ASCII letters, digits and "-", and drop ".", "/", spaces, punctuation
  // and non-ASCII letters. So "../x" gives x.json and an empty slug gives ".json", while the
  // target still carries the whole slug percent-encoded.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"wifi-reset", "/guides/detail.php?slug=wifi-reset", "wifi-reset.json"},
      {"../x", "/guides/detail.php?slug=..%2Fx", "x.json"},
      {"Oprava tiskárny!", "/guides/detail.php?slug=Oprava%20tisk%C3%A1rny%21", "Opravatiskrny.json"},
      {"a.b", "/guides/detail.php?slug=a.b", "ab.json"},
      {"", "/guides/detail.php?slug=", ".json"},
  };
  for (const auto& [slug, path, file] : cases) {
    server.otherwise(Reply::json({{"ok", true}, {"guide", {{"slug", slug}}}}));
    auto answer = detail(slug);
    EXPECT_TRUE(answer.resolved) << slug;
    EXPECT_EQ(server.requests().back().target, path);
    EXPECT_EQ(cache_file(file), answer.json) << slug;
  }
  // The "../x" case must also leave no x.json at this cache path.
  EXPECT_FALSE(fs::exists(home.path() / "local/Brenvolt/Support/cache/x.json"));
}

TEST_F(GuidesDetail, StoresCompactSortedJsonBeforeAnswering) {
  // The reply is spaced and unsorted, so matching answers show that both the stored text and the
  // answer are re-serialized rather than copied raw.
  server.otherwise({.body = "{ \"ok\" : true,\n \"guide\": {\"title\": \"Wi-Fi\", \"steps\": [ {\"id\":2, \"body\":\"č\"} ]} }"});
  auto answer = detail("wifi-reset");
  EXPECT_TRUE(answer.resolved);
  const char* stored = R"({"guide":{"steps":[{"body":"č","id":2}],"title":"Wi-Fi"},"ok":true})";
  EXPECT_EQ(answer.json, stored);
  EXPECT_EQ(cache_file("wifi-reset.json"), stored);
}

TEST_F(GuidesDetail, ServesTheStoredCopyByteForByteWhenUnreachable) {
  server.otherwise(Reply::json({{"ok", true}, {"guide", {{"id", 5}, {"title", "Tiskárna"}}}, {"extra", 1.5}}));
  auto online = detail("Oprava tiskárny!");
  ASSERT_TRUE(online.resolved);

  go_offline();
  auto offline = detail("Oprava tiskárny!");
  EXPECT_TRUE(offline.resolved);
  EXPECT_EQ(offline.json, online.json);
  EXPECT_EQ(offline.json, cache_file("Opravatiskrny.json"));
  EXPECT_EQ(offline.value().at("ok"), true);
  // Two requests are recorded: the offline call still tries the server and falls back only after
  // the connection drops.
  EXPECT_EQ(server.requests().size(), 2U);

  // Another slug with the same key finds the same copy.
  EXPECT_EQ(detail("Oprava tiskrny?").json, online.json);
}

// A stored file is served only if it parses as exactly one JSON value, re-serialized compactly.
// Trailing text, a cut value or an empty file give the offline error. A stored {"ok":false} is
// still served as resolved.
TEST_F(GuidesDetail, OfflineServesAnyJsonValueAndNothingElse) {
  const std::pair<const char*, const char*> cases[] = {
      {"null", "null"},
      {" [1, 2]\n", "[1,2]"},
      {"\"text\"", "\"text\""},
      {"{\"ok\":false}", "{\"ok\":false}"},
      {"{\"ok\":true} trailing", nullptr},
      {"{\"ok\":tr", nullptr},
      {"", nullptr},
  };
  go_offline();
  for (const auto& [content, served] : cases) {
    put_cache_file("g.json", content);
    auto answer = detail("g");
    if (served) {
      EXPECT_TRUE(answer.resolved) << content;
      EXPECT_EQ(answer.json, served);
    } else {
      EXPECT_FALSE(answer.resolved) << content;
      EXPECT_EQ(answer.json, offline_error);
    }
  }
}

TEST_F(GuidesDetail, OfflineWithoutACopyGivesTheOfflineMessage) {
  go_offline();
  auto answer = detail("never-seen");
  EXPECT_FALSE(answer.resolved);
  EXPECT_EQ(answer.json, offline_error);
  EXPECT_FALSE(fs::exists(guides_folder() / "never-seen.json"));
}

TEST_F(GuidesDetail, AServerFailureNeitherReadsNorWritesTheCache) {
  // The prior copy shows that a failing reply neither replaces it nor serves it, and the "fresh"
  // slug shows that no new file is written either.
  put_cache_file("wifi-reset.json", R"({"guide":{"old":true},"ok":true})");
  std::vector<std::tuple<std::string, Reply, const char*>> failures = {
      {"not_found", Reply::json({{"ok", false}, {"error", "not_found"}, {"message", "Návod neexistuje."}}, 404),
       "not_found"},
      {"not_ok", Reply::json({{"ok", false}}), "request_failed"},
      {"html_502", {.status = 502, .body = "<html>Bad gateway</html>"}, client_error_key},
  };
  // Cut or corrupt gzip replies, some of whose decoded prefixes are a whole guide reply.
  for (auto& fault : gzip_faults()) failures.emplace_back(fault.name, std::move(fault.reply), client_error_key);
  for (const auto& [name, reply, key] : failures) {
    SCOPED_TRACE(name);
    server.otherwise(reply);
    auto answer = detail("wifi-reset");
    EXPECT_FALSE(answer.resolved);
    EXPECT_EQ(answer.value().at("key"), key);
    EXPECT_EQ(cache_file("wifi-reset.json"), R"({"guide":{"old":true},"ok":true})");
    EXPECT_FALSE(detail("fresh").resolved);
    EXPECT_FALSE(fs::exists(guides_folder() / "fresh.json"));
  }
}

TEST_F(GuidesDetail, AFileNamedGuidesInTheWayStillAnswersOnline) {
  // A regular file where the guides folder should be makes storing fail; the online answer must
  // not depend on that write.
  fs::create_directories(guides_folder().parent_path());
  std::ofstream(guides_folder()) << "not a folder";

  server.otherwise(Reply::json({{"ok", true}, {"guide", Json::object()}}));
  auto online = detail("wifi-reset");
  EXPECT_TRUE(online.resolved);
  EXPECT_EQ(online.json, R"({"guide":{},"ok":true})");

  go_offline();
  // Nothing could be stored, so offline gives the error, and the file in the way is left as a
  // regular file.
  EXPECT_EQ(detail("wifi-reset").json, offline_error);
  EXPECT_TRUE(fs::is_regular_file(guides_folder()));
}

TEST_F(GuidesDetail, UnresolvableFoldersStillAnswerOnline) {
  // Without these variables no cache folder can be chosen. The online call still resolves, and
  // offline there is nothing to serve.
  env.unset("XDG_DATA_HOME").unset("XDG_CONFIG_HOME").unset("HOME");
  server.otherwise(Reply::json({{"ok", true}}));
  EXPECT_TRUE(detail("wifi-reset").resolved);
  go_offline();
  EXPECT_EQ(detail("wifi-reset").json, offline_error);
}

TEST_F(SupportCommandTest, GuidesDetailWithoutASessionIgnoresAStoredCopy) {
  put_cache_file("wifi-reset.json", R"({"ok":true})");
  // Even with a stored copy and an unreachable server, the signed-out call stops at no_session and
  // sends nothing.
  server.otherwise({.drop_connection = true});
  auto answer = harness.call("guides_detail", {{"slug", "wifi-reset"}});
  EXPECT_FALSE(answer.resolved);
  EXPECT_EQ(answer.value().at("key"), "no_session");
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace bv::test
