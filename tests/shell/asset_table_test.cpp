/*
 * Tests serving of the embedded web assets. serve_asset decodes percent escapes and looks up paths
 * exactly in a sorted table. It tries a ".html" page and a folder's index.html before falling back
 * to the host page /index.html, and returns the decompressed body. Failures are NotFound or Io.
 * Separate tests cover percent_decode, the table's order and sizes, and script hashes, which are
 * checked against a libsodium SHA-256 in quoted base64 form.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "shell/asset_table.hpp"
#include "shell/test_assets.hpp"

namespace bv::shell {
namespace {

std::string fixture(const std::string& path) {
  // FIXTURE_WEB is prefixed to the asset path, and the file is read as raw bytes for comparison.
  std::ifstream in(std::string(FIXTURE_WEB) + path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ServeCase {
  const char* request;
  const char* served;
  const char* type;
};

TEST(ServeAsset, ResolvesPathsWithThePageFallbacks) {
  // A trailing slash is dropped, "/about" finds "/about.html", "/docs" finds its index.html, a
  // type follows the extension, and a name with no extension is served as octet-stream.
  const ServeCase cases[] = {
      {"/", "/index.html", "text/html; charset=utf-8"},
      {"", "/index.html", "text/html; charset=utf-8"},
      {"/index.html", "/index.html", "text/html; charset=utf-8"},
      {"/history", "/index.html", "text/html; charset=utf-8"},
      {"/catalog/x", "/index.html", "text/html; charset=utf-8"},
      {"/session/42", "/index.html", "text/html; charset=utf-8"},
      {"/_app/version.json", "/_app/version.json", "application/json"},
      {"/_app/version.json/", "/_app/version.json", "application/json"},
      {"/_app/immutable/entry/start%2EAb12%2ejs", "/_app/immutable/entry/start.Ab12.js",
       "text/javascript; charset=utf-8"},
      {"/_app/immutable/assets/theme.css", "/_app/immutable/assets/theme.css", "text/css; charset=utf-8"},
      {"/about", "/about.html", "text/html; charset=utf-8"},
      {"/docs", "/docs/index.html", "text/html; charset=utf-8"},
      {"/docs/", "/docs/index.html", "text/html; charset=utf-8"},
      {"/LICENSE", "/LICENSE", "application/octet-stream"},
      {"/_APP/version.json", "/index.html", "text/html; charset=utf-8"},  // lookups are exact
      {"/bad%zzescape", "/index.html", "text/html; charset=utf-8"},
  };
  for (const auto& [request, served, type] : cases) {
    SCOPED_TRACE(request);
    auto asset = serve_asset(test_web::embedded_assets(), request);
    ASSERT_TRUE(asset.has_value());
    EXPECT_EQ(asset->path, served);
    EXPECT_EQ(asset->content_type, type);
    // The body must equal the fixture file, so the stored data was decompressed whole.
    EXPECT_EQ(asset->body, fixture(served));
  }
}

TEST(ServeAsset, WithoutAHostPageAnUnknownPathIsNotFound) {
  // A table holding only the first entry and no script hashes lacks the host page, so the fallback
  // has nothing to return.
  const AssetTable no_host_page{test_web::embedded_assets().entries.first(1), {}};
  ASSERT_NE(no_host_page.entries[0].path, "/index.html");
  auto asset = serve_asset(no_host_page, "/history");
  ASSERT_FALSE(asset.has_value());
  EXPECT_TRUE(asset.error().is<AppError::NotFound>());
}

TEST(ServeAsset, ACorruptStreamIsAnErrorNotGarbage) {
  const unsigned char junk[] = {0x1b, 0xff, 0x00, 0x42};
  // Bytes that do not form a valid stream, declared as 10 bytes unpacked, must be refused rather
  // than served.
  const Asset broken[] = {{"/index.html", junk, 10}};
  auto asset = serve_asset(AssetTable{broken, {}}, "/");
  ASSERT_FALSE(asset.has_value());
  EXPECT_TRUE(asset.error().is<AppError::Io>());
}

TEST(PercentDecode, DecodesEscapesAndKeepsMalformedOnes) {
  EXPECT_EQ(percent_decode("/a%20b%2Fc"), "/a b/c");
  EXPECT_EQ(percent_decode("%C4%8D"), "\xC4\x8D");
  // A "%" at the end, a short "%4" and a non-hex "%g1" are all kept as written.
  EXPECT_EQ(percent_decode("100%"), "100%");
  EXPECT_EQ(percent_decode("%4"), "%4");
  EXPECT_EQ(percent_decode("%g1x"), "%g1x");
}

TEST(AssetTable, EntriesAreSortedForExactLookupAndCompressed) {
  const auto& table = test_web::embedded_assets();
  EXPECT_EQ(table.entries.size(), 9U);
  EXPECT_TRUE(std::ranges::is_sorted(table.entries, {}, &Asset::path));
  for (const auto& entry : table.entries) {
    EXPECT_EQ(find_asset(table, entry.path), &entry);
    // size is the unpacked length and must equal the fixture file's length; each entry must be
    // found at its own address.
    EXPECT_EQ(entry.size, fixture(std::string(entry.path)).size()) << entry.path;
  }
  EXPECT_EQ(find_asset(table, "/nothing"), nullptr);
}

std::string expected_source(const std::string& path) {
  const std::string content = fixture(path);
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(content.data()), content.size());
  // The encoded length includes the terminator, so base64 can be read as a C string.
  char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(base64) + "'";
}

TEST(ScriptHashList, OneHashPerScriptInCaseInsensitivePathOrder) {
  const auto& hashes = test_web::embedded_assets().script_hashes;
  ASSERT_EQ(hashes.size(), 3U);
  // Case-insensitive order puts "a.js" before "B.js", which plain byte order would reverse.
  EXPECT_EQ(hashes[0].path, "/_app/immutable/entry/a.js");
  EXPECT_EQ(hashes[1].path, "/_app/immutable/entry/B.js");
  EXPECT_EQ(hashes[2].path, "/_app/immutable/entry/start.Ab12.js");
  for (const auto& hash : hashes) {
    // 53 is two quotes, seven characters of "sha256-" and 44 base64 characters for a 32-byte
    // digest.
    EXPECT_EQ(hash.source.size(), 53U);
    EXPECT_EQ(hash.source, expected_source(std::string(hash.path)));
  }
}

}  // namespace
}  // namespace bv::shell
