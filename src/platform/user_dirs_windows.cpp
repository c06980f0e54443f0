/*
 * Asks the Windows shell for the current user's Local and Roaming Application Data folders, and
 * owns the path buffer the shell returns.
 */
#include "platform/user_dirs.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

namespace bv {

namespace {

std::optional<std::filesystem::path> known_folder(const KNOWNFOLDERID& id) {
  wchar_t* path = nullptr;
  HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
  std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(path, &CoTaskMemFree);  // freed on failure too
  // A failed call or a null path gives none; either folder missing makes user_folders none.
  if (FAILED(result) || path == nullptr) return std::nullopt;
  // The path is copied into the filesystem path before the owned buffer is freed on return.
  return std::filesystem::path(path);
}

}  // namespace

std::optional<UserFolders> user_folders() {
  auto local = known_folder(FOLDERID_LocalAppData);
  auto roaming = known_folder(FOLDERID_RoamingAppData);
  if (!local || !roaming) return std::nullopt;
  return UserFolders{std::move(*local), std::move(*roaming)};
}

}  // namespace bv
