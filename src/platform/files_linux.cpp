/*
 * Linux file operations: each descriptor is held by Fd so every return path closes it, and
 * read_some and write_all call read and write until the span is done, retrying on EINTR. Every
 * write first goes to a mkstemp file beside the target through write_temporary_beside, which
 * removes that file on any failure. replace_file then renames it over the target, while
 * create_file_exclusive hard-links it to the target name and unlinks the temporary name whatever
 * the outcome.
 */
#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/read_to_end.hpp"

namespace bv {

namespace {

AppError io_error(int code) { return AppError::Io{std::system_category().message(code)}; }

// Owns a descriptor; closes it on every path.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // A descriptor already handed to close() is -1 here, so it is never closed twice.
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }
  // close() reports write-back errors on some file systems; a failed close fails the write.
  [[nodiscard]] int close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

// A result below buffer.size() means end of file was reached, which is what read_to_end relies on;
// any error other than EINTR fails the whole read.
Result<std::size_t> read_some(int fd, std::span<unsigned char> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(io_error(errno));
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return filled;
}

// write() may take fewer bytes than offered; the loop moves past what it took, e.g. 10000 bytes
// written as 8192 and then 1808.
Result<void> write_all(int fd, std::span<const unsigned char> bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return fail(io_error(errno));
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return {};
}

// A new owner-only file beside `target` holding `bytes`; its path.
Result<std::filesystem::path> write_temporary_beside(const std::filesystem::path& target,
                                                     std::span<const unsigned char> bytes) {
  // mkstemp overwrites the six X's in place with a unique suffix and creates the file, so name
  // must be writable and afterwards holds the real path.
  std::string name = target.string() + ".tmp-XXXXXX";
  Fd fd(::mkstemp(name.data()));  // mode 0600
  if (fd.get() < 0) return fail(io_error(errno));
  auto written = write_all(fd.get(), bytes);
  // The close result is checked only when writing succeeded, so errno here comes from close.
  if (written && fd.close() != 0) written = fail(io_error(errno));
  // On either failure the half-written temporary is removed before the error is returned.
  if (!written) {
    ::unlink(name.c_str());
    return fail(std::move(written.error()));
  }
  return std::filesystem::path(std::move(name));
}

}  // namespace

bool metadata_readable(const std::filesystem::path& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0;
}

Result<std::size_t> read_file_into(const std::filesystem::path& path,
                                   std::span<unsigned char> buffer) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return fail(io_error(errno));
  return read_some(fd.get(), buffer);
}

Result<Bytes> read_file(const std::filesystem::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return fail(io_error(errno));
  return read_to_end([&](std::span<unsigned char> chunk) { return read_some(fd.get(), chunk); });
}

Result<void> replace_file(const std::filesystem::path& target, std::span<const unsigned char> bytes) {
  auto temporary = write_temporary_beside(target, bytes);
  if (!temporary) return fail(std::move(temporary.error()));
  if (::rename(temporary->c_str(), target.c_str()) != 0) {
    // errno is saved first because the unlink below may change it.
    int code = errno;
    ::unlink(temporary->c_str());
    return fail(io_error(code));
  }
  return {};
}

Result<bool> create_file_exclusive(const std::filesystem::path& target,
                                   std::span<const unsigned char> bytes) {
  auto temporary = write_temporary_beside(target, bytes);
  if (!temporary) return fail(std::move(temporary.error()));
  // link() never replaces an existing name, and the linked file is already complete.
  int linked = ::link(temporary->c_str(), target.c_str());
  // errno is taken right after link, before unlink can overwrite it.
  int code = errno;
  ::unlink(temporary->c_str());
  if (linked == 0) return true;
  // EEXIST means another writer took the name first, which the caller sees as false rather than an
  // error.
  if (code == EEXIST) return false;
  return fail(io_error(code));
}

}  // namespace bv
