/*
 * Fills the span from BCryptGenRandom's system-preferred generator in chunks no larger than ULONG
 * can count, reporting a failing NTSTATUS in hexadecimal as AppError::Io.
 */
#include "platform/os_random.hpp"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace bv {

Result<void> os_random(std::span<unsigned char> out) {
  while (!out.empty()) {
    auto chunk = static_cast<ULONG>(std::min<std::size_t>(out.size(), std::numeric_limits<ULONG>::max()));
    NTSTATUS status = BCryptGenRandom(nullptr, out.data(), chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!BCRYPT_SUCCESS(status)) {
      char text[64];
      std::snprintf(text, sizeof text, "BCryptGenRandom failed with status 0x%08lx", static_cast<unsigned long>(status));
      return fail(AppError::Io{text});
    }
    out = out.subspan(chunk);
  }
  return {};
}

}  // namespace bv
