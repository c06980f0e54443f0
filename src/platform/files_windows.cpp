/*
 * Windows file operations on CreateFileW handles owned by Handle. Readers open with
 * share_everything so a concurrent writer can still rename over the file. read_some and write_all
 * cap each call at INT_MAX bytes because ReadFile and WriteFile take DWORD counts. Writes go to a
 * new file named from six random bytes beside the target, retried on a name clash; MoveFileExW
 * then either replaces the target or, without the replace flag, claims a free name for
 * create_file_exclusive.
 */
#include "platform/files.hpp"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "platform/os_random.hpp"
#include "platform/read_to_end.hpp"
#include "platform/text_windows.hpp"

namespace bv {

namespace {

// Readers let a writer rename over the file they hold open.
constexpr DWORD share_everything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// How many random names are tried while the chosen one already exists before the clash is returned
// as an error.
constexpr int temporary_name_attempts = 8;

AppError last_error() { return windows_io_error(GetLastError()); }

// Owns a file handle; closes it on every path.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  [[nodiscard]] bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  [[nodiscard]] HANDLE get() const { return handle_; }
  // The handle is swapped for INVALID_HANDLE_VALUE first, so the destructor does not close it
  // again.
  [[nodiscard]] bool close() { return CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }

 private:
  HANDLE handle_;
};

Handle open_for_reading(const std::filesystem::path& path) {
  return Handle(CreateFileW(path.c_str(), GENERIC_READ, share_everything, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
}

Result<std::size_t> read_some(HANDLE file, std::span<unsigned char> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    // A remainder above INT_MAX takes several calls, so the cast to DWORD never wraps.
    auto wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size() - filled, INT_MAX));
    DWORD got = 0;
    if (!ReadFile(file, buffer.data() + filled, wanted, &got, nullptr)) return fail(last_error());
    // Success with zero bytes is end of file; filled then stays below buffer.size(), as
    // read_to_end expects.
    if (got == 0) break;
    filled += got;
  }
  return filled;
}

Result<void> write_all(HANDLE file, std::span<const unsigned char> bytes) {
  while (!bytes.empty()) {
    auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), INT_MAX));
    DWORD put = 0;
    if (!WriteFile(file, bytes.data(), wanted, &put, nullptr)) return fail(last_error());
    if (put == 0) return fail(windows_io_error(ERROR_WRITE_FAULT));  // would loop for ever
    bytes = bytes.subspan(put);
  }
  return {};
}

// Six random bytes become twelve lowercase hex digits, high nibble first, e.g. a byte 0x3f adds
// "3f". A failing random source fails the name.
Result<std::wstring> temporary_name_beside(const std::filesystem::path& target) {
  unsigned char random[6];
  if (auto filled = os_random(random); !filled) return fail(std::move(filled.error()));
  std::wstring name = target.native() + L".tmp-";
  for (unsigned char byte : random) {
    constexpr const wchar_t* digits = L"0123456789abcdef";
    name += digits[byte >> 4];
    name += digits[byte & 0xF];
  }
  return name;
}

// A new file beside `target` holding `bytes`; its path. It takes the permissions of its folder,
// which below the user's profile no other user can read.
Result<std::filesystem::path> write_temporary_beside(const std::filesystem::path& target,
                                                     std::span<const unsigned char> bytes) {
  for (int attempt = 0;; ++attempt) {
    auto name = temporary_name_beside(target);
    if (!name) return fail(std::move(name.error()));
    // CREATE_NEW fails on an existing name instead of opening it, so no file is overwritten; share
    // mode 0 keeps others out while it is written.
    Handle file(CreateFileW(name->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
      // A clash draws a fresh name; after temporary_name_attempts clashes, or on any other error,
      // the open error is returned.
      if (GetLastError() == ERROR_FILE_EXISTS && attempt + 1 < temporary_name_attempts) continue;
      return fail(last_error());
    }
    auto written = write_all(file.get(), bytes);
    // Closed before any delete: Windows deletes no file that a handle without delete sharing holds.
    const bool closed = file.close();
    // A close failure counts only when the writes succeeded, so the first error is the one
    // reported.
    if (written && !closed) written = fail(last_error());
    if (!written) {
      DeleteFileW(name->c_str());
      return fail(std::move(written.error()));
    }
    return std::filesystem::path(std::move(*name));
  }
}

}  // namespace

// Only the success of GetFileAttributesExW matters; the attributes read are discarded.
bool metadata_readable(const std::filesystem::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  return GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) != 0;
}

Result<std::size_t> read_file_into(const std::filesystem::path& path, std::span<unsigned char> buffer) {
  Handle file = open_for_reading(path);
  if (!file.valid()) return fail(last_error());
  return read_some(file.get(), buffer);
}

Result<Bytes> read_file(const std::filesystem::path& path) {
  Handle file = open_for_reading(path);
  if (!file.valid()) return fail(last_error());
  return read_to_end([&](std::span<unsigned char> chunk) { return read_some(file.get(), chunk); });
}

Result<void> replace_file(const std::filesystem::path& target, std::span<const unsigned char> bytes) {
  auto temporary = write_temporary_beside(target, bytes);
  if (!temporary) return fail(std::move(temporary.error()));
  if (!MoveFileExW(temporary->c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    // The error is captured before DeleteFileW, which could replace the thread's last error.
    AppError error = last_error();
    DeleteFileW(temporary->c_str());
    return fail(std::move(error));
  }
  return {};
}

Result<bool> create_file_exclusive(const std::filesystem::path& target, std::span<const unsigned char> bytes) {
  auto temporary = write_temporary_beside(target, bytes);
  if (!temporary) return fail(std::move(temporary.error()));
  // Without MOVEFILE_REPLACE_EXISTING the rename never replaces, and the file is already complete.
  bool moved = MoveFileExW(temporary->c_str(), target.c_str(), 0) != 0;
  // The last error is read at once, before DeleteFileW can change it; it is only used when the
  // move failed.
  DWORD code = GetLastError();
  if (moved) return true;
  DeleteFileW(temporary->c_str());
  // Either code means the target name is already taken, i.e. another writer was first.
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return false;
  return fail(windows_io_error(code));
}

}  // namespace bv
