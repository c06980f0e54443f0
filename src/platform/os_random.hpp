#pragma once

#include <cstddef>
#include <span>

#include "core/app_error.hpp"

namespace bv {

// Fills `out` from the operating system's random source. A source that cannot deliver is
// AppError::Io; `out` is then not to be used.
[[nodiscard]] Result<void> os_random(std::span<unsigned char> out);

}  // namespace bv
