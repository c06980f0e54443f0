/*
 * Builds the program's per-user support folders below the Local Application Data folder.
 */
#include "platform/user_dirs.hpp"

#include <system_error>

namespace bv {

namespace {

constexpr const char* unresolved_message = "Cannot resolve project dirs";

}  // namespace

Result<std::filesystem::path> project_dir(std::string_view leaf) {
  auto folders = user_folders();
  if (!folders) return fail(AppError::Generic{unresolved_message});
  auto folder = folders->local / "Brenvolt" / "Support" / leaf;
  std::error_code error;
  // The error_code overload reports failure instead of throwing; a folder that already exists is
  // no error.
  std::filesystem::create_directories(folder, error);
  if (error) return fail(AppError::Io{error.message()});
  return folder;
}

}  // namespace bv
