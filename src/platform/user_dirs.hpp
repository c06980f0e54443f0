#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/app_error.hpp"

namespace bv {

// The current user's Local and Roaming Application Data folders (Linux: the XDG data and config
// homes); none when either is unknown.
struct UserFolders {
  std::filesystem::path local;
  std::filesystem::path roaming;
};
[[nodiscard]] std::optional<UserFolders> user_folders();

// Local Application Data / "Brenvolt" / "Support" / <leaf>, created with every missing parent on
// each call (nothing is cached, so a folder deleted while running comes back).
// AppError::Generic "Cannot resolve project dirs" when either per-user folder is unknown,
// AppError::Io when the folder cannot be created.
[[nodiscard]] Result<std::filesystem::path> project_dir(std::string_view leaf);

}  // namespace bv
