/*
 * On Windows, checks that user_folders gives the Local and Roaming AppData folders under
 * USERPROFILE and that project_dir makes its folder below Local.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/environment.hpp"
#include "platform/user_dirs.hpp"

namespace bv {
namespace {

namespace fs = std::filesystem;

fs::path profile_folder() {
  auto profile = environment_text("USERPROFILE");
  if (!profile) return {};
  // Building from a u8string makes the path treat the UTF-8 text as UTF-8, not as the narrow code
  // page.
  return fs::path(std::u8string(profile->begin(), profile->end()));
}

TEST(UserFoldersOnWindows, AreTheProfilesApplicationDataFolders) {
  fs::path profile = profile_folder();
  ASSERT_FALSE(profile.empty());
  auto folders = user_folders();
  ASSERT_TRUE(folders.has_value());
  EXPECT_EQ(folders->local, profile / "AppData" / "Local");
  EXPECT_EQ(folders->roaming, profile / "AppData" / "Roaming");
  EXPECT_TRUE(fs::is_directory(folders->local));
  EXPECT_TRUE(fs::is_directory(folders->roaming));
}

TEST(UserFoldersOnWindows, TheProjectFolderIsBelowLocalAndComesBack) {
  auto folders = user_folders();
  ASSERT_TRUE(folders.has_value());
  // A leaf of its own, so a run on a real machine leaves the program's folders alone.
  std::string leaf = "test-" + std::to_string(GetCurrentProcessId());
  fs::path expected = folders->local / "Brenvolt" / "Support" / leaf;
  // Each round removes the empty leaf, so the second round shows that project_dir makes it again
  // and returns the same path.
  for (int round = 0; round < 2; ++round) {
    auto dir = project_dir(leaf);
    ASSERT_TRUE(dir.has_value());
    EXPECT_EQ(*dir, expected);
    EXPECT_TRUE(fs::is_directory(expected));
    fs::remove(expected);
  }
}

}  // namespace
}  // namespace bv
