/*
 * Finds the Linux per-user data and config homes from the environment, each from its XDG variable,
 * else from a fixed path below HOME.
 */
#include "platform/user_dirs.hpp"

#include "platform/environment.hpp"

namespace bv {

namespace {

// Only absolute, non-empty values count; a relative one would land in the working directory.
std::optional<std::filesystem::path> absolute_variable(const char* name) {
  auto value = environment_variable(name);
  if (!value || value->empty()) return std::nullopt;
  std::filesystem::path path(*value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

std::optional<std::filesystem::path> user_folder(const char* variable, const char* below_home) {
  // A relative or empty XDG value is skipped rather than rejected, so it falls back to HOME:
  // XDG_DATA_HOME unset with HOME "/home/u" gives "/home/u/.local/share".
  if (auto folder = absolute_variable(variable)) return folder;
  if (auto home = absolute_variable("HOME")) return *home / below_home;
  return std::nullopt;
}

}  // namespace

std::optional<UserFolders> user_folders() {
  auto local = user_folder("XDG_DATA_HOME", ".local/share");
  auto roaming = user_folder("XDG_CONFIG_HOME", ".config");
  // Both folders are required; one missing makes the whole result none.
  if (!local || !roaming) return std::nullopt;
  return UserFolders{std::move(*local), std::move(*roaming)};
}

}  // namespace bv
