/*
 * Tests the file helpers. replace_file and create_file_exclusive must leave an owner-only file and
 * no temporary. read_file reads a whole file and read_file_into reads a prefix. Each failure comes
 * back as AppError::Io. Each test has a fresh TempDir with the target named "file", and entries_in
 * counts the folder's entries, so any leftover temporary shows up as an extra one. UnreadableTail
 * supplies bytes whose second half faults on read, so a write fails part way through.
 */
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include <cstring>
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
  // Masking keeps only the permission bits, so the mode must be exactly owner read and write, with
  // any others_read bit set earlier gone.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write)
      << path;
#endif
}

std::size_t entries_in(const fs::path& folder) {
  // Counts only the folder's direct entries, not those in subfolders.
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Bytes whose second half the system cannot read: a write of them fails part way, after the
// temporary file exists. 64 KiB is a whole number of pages on both systems.
class UnreadableTail {
 public:
  static constexpr std::size_t half = 64 * 1024;

  UnreadableTail() {
#ifdef _WIN32
    // One region of two halves; only the second half is then made inaccessible.
    base_ = static_cast<unsigned char*>(VirtualAlloc(nullptr, 2 * half, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD was = 0;
    made_ = base_ != nullptr && VirtualProtect(base_ + half, half, PAGE_NOACCESS, &was) != 0;
#else
    void* mapped = mmap(nullptr, 2 * half, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = mapped == MAP_FAILED ? nullptr : static_cast<unsigned char*>(mapped);
    made_ = base_ != nullptr && mprotect(base_ + half, half, PROT_NONE) == 0;
#endif
    // Only the readable first half is filled, since touching the second half would crash the test
    // itself.
    if (made_) std::memset(base_, 'a', half);
  }
  UnreadableTail(const UnreadableTail&) = delete;
  UnreadableTail& operator=(const UnreadableTail&) = delete;
  ~UnreadableTail() {
    // base_ is null when the allocation failed; otherwise the whole region is released at once.
    if (base_ == nullptr) return;
#ifdef _WIN32
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    munmap(base_, 2 * half);
#endif
  }
  [[nodiscard]] bool made() const { return made_; }
  // The span covers both halves, 128 KiB, so a write of it reads into the inaccessible part.
  [[nodiscard]] std::span<const unsigned char> bytes() const { return {base_, 2 * half}; }

 private:
  unsigned char* base_ = nullptr;
  bool made_ = false;
};

class Files : public ::testing::Test {
 protected:
  test::TempDir dir;
  fs::path target = dir.path() / "file";
};

TEST_F(Files, ReplaceWritesOwnerOnlyAndLeavesNoTemporary) {
  // The old content is longer than the new, so any old bytes left at the end would make the read
  // differ from "new".
  std::ofstream(target) << "a much longer old content than the new one";
  // Others may read the old file; after the replace, the file must no longer carry that mode.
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

TEST_F(Files, AFailedWriteLeavesTheTargetAndNoTemporary) {
  UnreadableTail failing;
  ASSERT_TRUE(failing.made());
  std::ofstream(target) << "old";
  auto replaced = replace_file(target, failing.bytes());
  ASSERT_FALSE(replaced.has_value());
  EXPECT_TRUE(replaced.error().is<AppError::Io>());
  EXPECT_EQ(read_file(target), bytes_of("old"));

  // Exclusive creation with the same failing bytes must fail too and leave neither "new" nor a
  // temporary, so the folder holds one entry.
  auto created = create_file_exclusive(dir.path() / "new", failing.bytes());
  ASSERT_FALSE(created.has_value());
  EXPECT_TRUE(created.error().is<AppError::Io>());
  EXPECT_EQ(entries_in(dir.path()), 1U);  // the old target alone
}

TEST_F(Files, ExclusiveCreationNeverReplaces) {
  // A successful call holds true when the file was made. An existing target is not an error: the
  // second call gives false and the content stays "first".
  EXPECT_EQ(create_file_exclusive(target, bytes_of("first")), true);
  EXPECT_EQ(create_file_exclusive(target, bytes_of("second")), false);
  EXPECT_EQ(read_file(target), bytes_of("first"));
  expect_owner_only(target);
  EXPECT_EQ(entries_in(dir.path()), 1U);
}

TEST_F(Files, ReadsWholeFilesAndPrefixes) {
  Bytes big(10'000);
  // i * 7 wraps to a byte, so the pattern repeats every 256 bytes and any misplaced chunk changes
  // the read.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 7);
  ASSERT_TRUE(replace_file(target, big).has_value());
  EXPECT_EQ(read_file(target), big);
  unsigned char prefix[33];
  // Reads at most the buffer's 33 bytes; after the shorter replace it returns the file's 5 bytes.
  EXPECT_EQ(read_file_into(target, prefix), 33U);
  ASSERT_TRUE(replace_file(target, bytes_of("short")).has_value());
  EXPECT_EQ(read_file_into(target, prefix), 5U);
}

TEST_F(Files, ReadingAFolderOrNothingIsAnIoError) {
  // Both a folder and a path that does not exist fail as Io.
  for (const auto& path : {dir.path(), dir.path() / "absent"}) {
    auto read = read_file(path);
    ASSERT_FALSE(read.has_value()) << path;
    EXPECT_TRUE(read.error().is<AppError::Io>()) << path;
  }
}

}  // namespace
}  // namespace bv
