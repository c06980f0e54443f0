/*
 * Fills the span from getrandom, asking again for the rest after a short result and retrying after
 * a signal; any other error becomes AppError::Io.
 */
#include "platform/os_random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace bv {

Result<void> os_random(std::span<unsigned char> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    ssize_t got = ::getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(AppError::Io{std::system_category().message(errno)});
    }
    filled += static_cast<std::size_t>(got);
  }
  return {};
}

}  // namespace bv
