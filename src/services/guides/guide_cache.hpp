#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/app_error.hpp"
#include "core/json.hpp"

namespace bv {

// The offline copies of guide replies: <cache folder>/guides/<key>.json, compact JSON.

// The per-user cache folder, created on every call.
[[nodiscard]] Result<std::filesystem::path> cache_dir();

// The slug with everything but ASCII letters, digits, "-" and "_" dropped, so no slug can
// name a file outside the guides folder. Different slugs may share a key.
[[nodiscard]] std::string sanitize_cache_key(std::string_view slug);

// The slug's cache file; creates the folders on the way (also when only reading).
[[nodiscard]] Result<std::filesystem::path> guide_cache_path(std::string_view slug);

// The stored reply, any JSON value; none when there is no usable copy.
[[nodiscard]] std::optional<Json> read_cached_guide(std::string_view slug);

// Replaces the slug's copy whole; a concurrent reader or writer never sees a partial file.
[[nodiscard]] Result<void> write_cached_guide(std::string_view slug, const Json& reply);

}  // namespace bv
