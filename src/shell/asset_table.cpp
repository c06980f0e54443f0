/*
 * Serves embedded web assets by request path. The path is trimmed and percent-decoded, then tried
 * against a fixed list of candidate asset paths. The first match is expanded from Brotli and typed
 * by its extension or, failing that, by its first non-blank character.
 */
#include "shell/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace bv::shell {

const Asset* find_asset(const AssetTable& table, std::string_view path) {
  // This is a binary search, so the entries must be sorted by path; only an exact match counts.
  auto found = std::ranges::lower_bound(table.entries, path, {}, &Asset::path);
  return found != table.entries.end() && found->path == path ? &*found : nullptr;
}

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The candidates in lookup order for a decoded path without its leading "/".
std::array<std::string, 4> candidates(const std::string& path) {
  // The last candidate sends any unmatched path to the main page. For example, "docs" tries
  // "/docs", "/docs.html", "/docs/index.html", then "/index.html".
  return {"/" + path, "/" + path + ".html", "/" + path + "/index.html", "/index.html"};
}

std::string normalized_path(std::string_view request_path) {
  // Only one trailing "/" is removed, and before decoding, so a final "%2F" survives; an empty or
  // "/" request becomes "index.html".
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = percent_decode(request_path);
  if (path.empty()) return "index.html";
  if (path.starts_with('/')) path.erase(0, 1);
  return path;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    int high = -1;
    int low = -1;
    // A "%" is decoded only when two hex digits follow it; otherwise it is copied as a literal.
    // For example, "%41" gives "A" while "%4G" stays "%4G".
    if (text[i] == '%' && i + 2 < text.size()) {
      high = hex_value(text[i + 1]);
      low = hex_value(text[i + 2]);
    }
    if (high >= 0 && low >= 0) {
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string content_type_for(std::string_view path, std::string_view body) {
  static constexpr std::pair<std::string_view, std::string_view> by_extension[] = {
      {".html", "text/html; charset=utf-8"},    {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},              {".svg", "image/svg+xml"},
      {".png", "image/png"},                      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},                   {".txt", "text/plain; charset=utf-8"},
  };
  for (auto [extension, type] : by_extension) {
    if (path.ends_with(extension)) return std::string(type);
  }
  // Without a known extension the body is sniffed: "<" means HTML, "{" or "[" means JSON, and
  // anything else, including an empty body, is raw bytes.
  auto first = body.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos) {
    char c = body[first];
    if (c == '<') return "text/html; charset=utf-8";
    if (c == '{' || c == '[') return "application/json";
  }
  return "application/octet-stream";
}

Result<std::string> brotli_expand(std::span<const unsigned char> stream, std::size_t expected_size) {
  // The stored size fixes the buffer, and a stream that expands to any other size is treated as
  // invalid.
  std::string out(expected_size, '\0');
  std::size_t out_size = expected_size;
  auto status = BrotliDecoderDecompress(stream.size(), stream.data(), &out_size,
                                        reinterpret_cast<std::uint8_t*>(out.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || out_size != expected_size) {
    return fail(AppError::Io{"embedded asset is not a valid Brotli stream"});
  }
  return out;
}

Result<ServedAsset> serve_asset(const AssetTable& table, std::string_view request_path) {
  for (const auto& candidate : candidates(normalized_path(request_path))) {
    const Asset* asset = find_asset(table, candidate);
    if (asset == nullptr) continue;
    auto body = brotli_expand(asset->brotli, asset->size);
    if (!body) return std::unexpected(std::move(body.error()));
    auto type = content_type_for(asset->path, *body);
    return ServedAsset{std::string(asset->path), std::move(type), std::move(*body)};
  }
  return fail(AppError::NotFound{"no asset for " + std::string(request_path)});
}

}  // namespace bv::shell
