#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/app_error.hpp"

namespace bv::shell {

// One embedded file: its path ("/index.html") and its bytes as one Brotli stream.
struct Asset {
  std::string_view path;
  std::span<const unsigned char> brotli;
  std::size_t size = 0;  // uncompressed
};

// The 'sha256-<base64>' source of one embedded script, for a content security policy; none
// is configured, so nothing at run time reads the list.
struct ScriptHash {
  std::string_view path;
  std::string_view source;
};

// Generated at build time: entries sorted by path (byte order) for exact lookup, hashes in
// case-insensitive path order.
struct AssetTable {
  std::span<const Asset> entries;
  std::span<const ScriptHash> script_hashes;
};

// What the application protocol answers for one request.
struct ServedAsset {
  std::string path;  // the entry that was found
  std::string content_type;
  std::string body;
};

[[nodiscard]] const Asset* find_asset(const AssetTable& table, std::string_view path);

// Resolves a request path with the page fallbacks ("x", "x.html", "x/index.html",
// "index.html") and expands the entry. NotFound when not even the host page exists.
[[nodiscard]] Result<ServedAsset> serve_asset(const AssetTable& table, std::string_view request_path);

// "%41" -> "A"; a malformed escape stays as it is.
[[nodiscard]] std::string percent_decode(std::string_view text);

[[nodiscard]] std::string content_type_for(std::string_view path, std::string_view body);

[[nodiscard]] Result<std::string> brotli_expand(std::span<const unsigned char> stream,
                                                std::size_t expected_size);

}  // namespace bv::shell
