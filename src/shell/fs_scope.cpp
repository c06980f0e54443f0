/*
 * Decides whether the file-system plugin may reach a path: the path must be absolute, is
 * normalised lexically, and must lie under an allow folder and under no deny folder.
 */
#include "shell/fs_scope.hpp"

#include <algorithm>
#include <filesystem>
#include <string>

namespace bv::shell {

namespace {

// Matches whole path components: "/srv/data" covers itself and "/srv/data/x" but not
// "/srv/database"; a folder ending in '/' covers anything that starts with it.
bool covers(std::string_view folder, const std::string& path) {
  if (!path.starts_with(folder)) return false;
  return path.size() == folder.size() || folder.ends_with('/') || path[folder.size()] == '/';
}

}  // namespace

bool scope_allows(const FsScope& scope, std::string_view path) {
  std::filesystem::path given(path);
  if (!given.is_absolute()) return false;
  // ".." must not step out of an allowed folder.
  const std::string normal = given.lexically_normal().string();
  auto in = [&](std::string_view folder) { return covers(folder, normal); };
  return std::ranges::any_of(scope.allow, in) && std::ranges::none_of(scope.deny, in);
}

}  // namespace bv::shell
