/*
 * Keeps guide replies on disk, one file per slug under the cache folder's guides folder. Each slug
 * is filtered to a file name, and the folders are made on every path lookup. Reads turn any
 * failure into none, and writes replace the file whole with compact JSON.
 */
#include "services/guides/guide_cache.hpp"

#include <span>
#include <system_error>

#include "platform/files.hpp"
#include "platform/user_dirs.hpp"

namespace bv {

namespace {

bool kept_in_key(char c) {
  // Only ASCII ranges pass, so every byte of a multi-byte character is dropped: "čaj-1" becomes
  // "aj-1".
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

Result<std::filesystem::path> cache_dir() { return project_dir("cache"); }

std::string sanitize_cache_key(std::string_view slug) {
  std::string key;
  for (char c : slug) {
    if (kept_in_key(c)) key += c;
  }
  return key;
}

Result<std::filesystem::path> guide_cache_path(std::string_view slug) {
  auto folder = cache_dir();
  if (!folder) return fail(std::move(folder.error()));
  auto guides = *folder / "guides";
  std::error_code error;
  std::filesystem::create_directories(guides, error);
  if (error) return fail(AppError::Io{error.message()});
  return guides / (sanitize_cache_key(slug) + ".json");
}

std::optional<Json> read_cached_guide(std::string_view slug) {
  auto path = guide_cache_path(slug);
  // Any failure, from folder creation to a parse error, reads as no copy, so callers fall back the
  // same way.
  if (!path) return std::nullopt;
  auto bytes = read_file(*path);
  if (!bytes) return std::nullopt;
  auto value = parse_json_text(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!value) return std::nullopt;
  return std::move(*value);
}

Result<void> write_cached_guide(std::string_view slug, const Json& reply) {
  auto path = guide_cache_path(slug);
  if (!path) return fail(std::move(path.error()));
  std::string text = to_compact_json(reply);
  return replace_file(*path, std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

}  // namespace bv
