#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/app_error.hpp"

namespace bv {

// The Windows side speaks UTF-16; everything above the platform layer speaks UTF-8.

// None when `text` is not valid UTF-8.
[[nodiscard]] std::optional<std::wstring> to_utf16(std::string_view text);
// None when `text` is not valid UTF-16 (an unpaired surrogate).
[[nodiscard]] std::optional<std::string> to_utf8(std::wstring_view text);

// AppError::Io with the system's description of a Win32 error code.
[[nodiscard]] AppError windows_io_error(DWORD code);

}  // namespace bv
