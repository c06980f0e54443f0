#include <gtest/gtest.h>

#include <fstream>

#include "platform/files.hpp"
#include "support/temp_dir.hpp"

namespace bv {
namespace {

namespace fs = std::filesystem;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Owner-only is the file mode on Linux; on Windows a file keeps the permissions of its folder
// below the user's profile.
void expect_owner_only([[maybe_unused]] const fs::path& path) {
#ifndef _WIN32
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write)
      << path;
#endif
}

std::size_t entries_in(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class Files : public ::testing::Test {
 protected:
  test::TempDir dir;
  fs::path target = dir.path() / "file";
};

TEST_F(Files, ReplaceWritesOwnerOnlyAndLeavesNoTemporary) {
  std::ofstream(target) << "a much longer old content than the new one";
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  ASSERT_TRUE(replace_file(target, bytes_of("new")).has_value());
  EXPECT_EQ(read_file(target), bytes_of("new"));
  expect_owner_only(target);
  EXPECT_EQ(entries_in(dir.path()), 1U);
}

TEST_F(Files, ReplaceIntoAMissingFolderFailsAsIo) {
  auto written = replace_file(dir.path() / "missing" / "file", bytes_of("x"));
  ASSERT_FALSE(written.has_value());
  EXPECT_TRUE(written.error().is<AppError::Io>());
}

TEST_F(Files, ExclusiveCreationNeverReplaces) {
  EXPECT_EQ(create_file_exclusive(target, bytes_of("first")), true);
  EXPECT_EQ(create_file_exclusive(target, bytes_of("second")), false);
  EXPECT_EQ(read_file(target), bytes_of("first"));
  expect_owner_only(target);
  EXPECT_EQ(entries_in(dir.path()), 1U);
}

TEST_F(Files, ReadsWholeFilesAndPrefixes) {
  Bytes big(10'000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 7);
  ASSERT_TRUE(replace_file(target, big).has_value());
  EXPECT_EQ(read_file(target), big);
  unsigned char prefix[33];
  EXPECT_EQ(read_file_into(target, prefix), 33U);
  ASSERT_TRUE(replace_file(target, bytes_of("short")).has_value());
  EXPECT_EQ(read_file_into(target, prefix), 5U);
}

TEST_F(Files, ReadingAFolderOrNothingIsAnIoError) {
  for (const auto& path : {dir.path(), dir.path() / "absent"}) {
    auto read = read_file(path);
    ASSERT_FALSE(read.has_value()) << path;
    EXPECT_TRUE(read.error().is<AppError::Io>()) << path;
  }
}

}  // namespace
}  // namespace bv
