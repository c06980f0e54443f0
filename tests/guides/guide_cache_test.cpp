/*
 * Tests the on-disk cache of guide replies: where its folders resolve, how slugs become file
 * names, the bytes it writes and what it reads back, and how it behaves when folders cannot be
 * made or stores race. The fixture points the XDG data and config variables into a temporary home,
 * so every path the cache resolves lands under that home. The helpers write and read raw files in
 * the guides folder. Tests can then plant content the cache never wrote, or check the exact bytes
 * it did write.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "services/guides/guide_cache.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace bv {
namespace {

namespace fs = std::filesystem;

class GuideCache : public testing::Test {
 protected:
  GuideCache() {
    env_.set("XDG_DATA_HOME", (home_.path() / "local").string())
        .set("XDG_CONFIG_HOME", (home_.path() / "roaming").string());
  }

  // The expected layout is spelled out here rather than asked of the code under test, so any
  // change of folder layout fails these tests.
  [[nodiscard]] fs::path guides_folder() const { return home_.path() / "local/Brenvolt/Support/cache/guides"; }

  void put_file(const std::string& name, const std::string& content) const {
    fs::create_directories(guides_folder());
    // Binary mode keeps bytes unchanged. The temporary stream closes at the end of the statement,
    // so the content is flushed before the cache reads it.
    std::ofstream(guides_folder() / name, std::ios::binary) << content;
  }

  [[nodiscard]] std::string file_text(const std::string& name) const {
    // Binary read of the exact stored bytes, so the compact form and raw UTF-8 can be compared
    // byte for byte.
    std::ifstream file(guides_folder() / name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Declared before env_, so the environment is restored before the temporary home is destroyed.
  test::TempDir home_;
  test::ScopedEnv env_;
};

// The call must also create the folder, not just name it.
TEST_F(GuideCache, CacheFolderIsTheTwinOfTheDataFolder) {
  auto folder = cache_dir();
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(*folder, home_.path() / "local/Brenvolt/Support/cache");
  EXPECT_TRUE(fs::is_directory(*folder));
}

TEST_F(GuideCache, SlugsMapToFilteredFileNames) {
  // Only ASCII letters, digits, '-' and '_' survive. "Oprava tiskárny!" loses the space, both
  // UTF-8 bytes of á and the '!', giving "Opravatiskrny". "../x" cannot climb out of the folder,
  // and an empty slug still yields ".json".
  const std::pair<const char*, const char*> cases[] = {
      {"wifi-reset", "wifi-reset.json"}, {"../x", "x.json"},  {"Oprava tiskárny!", "Opravatiskrny.json"},
      {"a.b", "ab.json"},                {"", ".json"},        {"A_b-9/\\:*?\"<>|\n", "A_b-9.json"},
  };
  for (const auto& [slug, file] : cases) {
    auto path = guide_cache_path(slug);
    ASSERT_TRUE(path.has_value()) << slug;
    EXPECT_EQ(*path, guides_folder() / file) << slug;
  }
  // Resolving a path creates the guides folder as a side effect.
  EXPECT_TRUE(fs::is_directory(guides_folder()));
}

TEST_F(GuideCache, StoresCompactSortedJsonAndReadsItBack) {
  // Keys are out of order at two levels and one value is non-ASCII.
  Json reply = Json::parse(R"({"ok": true, "guide": {"title": "Wi-Fi", "steps": [{"z": 1, "a": "č"}]}})");
  ASSERT_TRUE(write_cached_guide("wifi-reset", reply).has_value());
  // Compact, keys sorted at every depth, and "č" kept as raw UTF-8 rather than escaped.
  EXPECT_EQ(file_text("wifi-reset.json"), R"({"guide":{"steps":[{"a":"č","z":1}],"title":"Wi-Fi"},"ok":true})");
  EXPECT_EQ(read_cached_guide("wifi-reset"), reply);

  // Slugs that share a key share the copy; a later store replaces it whole.
  ASSERT_TRUE(write_cached_guide("a.b", Json::parse(R"({"ok":true,"n":1})")).has_value());
  ASSERT_TRUE(write_cached_guide("ab", Json::parse(R"({"ok":true})")).has_value());
  // "a.b" and "ab" both map to ab.json. Reading through "a.b" sees the later store, and "n" is
  // gone because the file was replaced, not merged.
  EXPECT_EQ(read_cached_guide("a.b"), Json::parse(R"({"ok":true})"));
  EXPECT_EQ(file_text("ab.json"), R"({"ok":true})");
}

TEST_F(GuideCache, ReadsAnyJsonValueAndNothingElse) {
  // A single JSON value of any type is accepted, with surrounding whitespace. Trailing text, two
  // values, truncation, an empty file and invalid UTF-8 inside a string all read as no value
  // rather than an error.
  const std::pair<std::string, std::optional<Json>> cases[] = {
      {"null", Json(nullptr)},
      {" [1,2] \n", Json::parse("[1,2]")},
      {"\"text\"", Json("text")},
      {"-5", Json(-5)},
      {"{} x", std::nullopt},
      {"{}{}", std::nullopt},
      {"{\"ok\":tru", std::nullopt},
      {"", std::nullopt},
      {"\"\xff\"", std::nullopt},
      // Too deep to copy or write back without overflowing the stack.
      {std::string(200'000, '[') + std::string(200'000, ']'), std::nullopt},
  };
  for (const auto& [content, expected] : cases) {
    put_file("g.json", content);
    EXPECT_EQ(read_cached_guide("g"), expected) << content;
  }
  EXPECT_EQ(read_cached_guide("missing"), std::nullopt);
}

TEST_F(GuideCache, AFileNamedGuidesMeansNoCache) {
  // A regular file stands where the guides folder should be, so the folder cannot be created. The
  // path yields nothing, a store reports Io, and a read yields nothing.
  fs::create_directories(guides_folder().parent_path());
  std::ofstream(guides_folder()) << "in the way";
  EXPECT_FALSE(guide_cache_path("wifi-reset").has_value());
  auto written = write_cached_guide("wifi-reset", Json::object());
  ASSERT_FALSE(written.has_value());
  EXPECT_TRUE(written.error().is<AppError::Io>());
  EXPECT_EQ(read_cached_guide("wifi-reset"), std::nullopt);
}

TEST_F(GuideCache, UnresolvableFoldersAreReported) {
  // With data, config and HOME all unset, no folder can be resolved. A store reports a Generic
  // error with this exact text, while a read still quietly yields nothing.
  env_.unset("XDG_DATA_HOME").unset("XDG_CONFIG_HOME").unset("HOME");
  auto written = write_cached_guide("wifi-reset", Json::object());
  ASSERT_FALSE(written.has_value());
  ASSERT_TRUE(written.error().is<AppError::Generic>());
  EXPECT_EQ(written.error().as<AppError::Generic>()->text, "Cannot resolve project dirs");
  EXPECT_EQ(read_cached_guide("wifi-reset"), std::nullopt);
}

TEST_F(GuideCache, ConcurrentStoresLeaveOneWholeReply) {
  // Large enough that a plain truncate-and-write would be seen half done.
  Json first = {{"ok", true}, {"guide", std::string(1 << 20, 'a')}};
  // Half the length of the first plus an extra member. Writing it over the longer file in place
  // would leave the first reply's tail behind, which parses as neither reply.
  Json second = {{"ok", true}, {"guide", std::string(1 << 19, 'b')}, {"extra", 1}};
  ASSERT_TRUE(write_cached_guide("race", first).has_value());

  // The file exists from the first store on, so any read that fails or matches neither reply
  // counts as torn.
  std::atomic<bool> stop = false;
  std::atomic<int> torn = 0;
  std::thread reader([&] {
    while (!stop) {
      auto seen = read_cached_guide("race");
      if (!seen || (*seen != first && *seen != second)) ++torn;
    }
  });
  auto store = [](const Json& reply) {
    // Forty stores per writer. A failed ASSERT ends only this writer's loop, but it still fails
    // the test.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(write_cached_guide("race", reply).has_value());
  };
  std::thread a(store, std::cref(first));
  std::thread b(store, std::cref(second));
  a.join();
  b.join();
  stop = true;
  reader.join();

  EXPECT_EQ(torn, 0);
  auto last = read_cached_guide("race");
  EXPECT_TRUE(last == first || last == second);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(guides_folder()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace bv
