/*
 * Converts between UTF-8 and UTF-16 and turns Win32 error codes into AppError::Io texts. Each
 * conversion calls the Windows API twice: once with no buffer to learn the output length, then
 * again to fill a buffer of exactly that size. The error mapper converts the system message with
 * to_utf8.
 */
#include "platform/text_windows.hpp"

#include <climits>
#include <memory>

namespace bv {

std::optional<std::wstring> to_utf16(std::string_view text) {
  if (text.empty()) return std::wstring();
  // The Windows conversion calls take an int length, so a longer input reads as a failed
  // conversion.
  if (text.size() > INT_MAX) return std::nullopt;
  int length = static_cast<int>(text.size());
  // With the error flag set, any invalid byte sequence makes this return 0, which becomes none.
  int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (wide == 0) return std::nullopt;
  std::wstring out(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, out.data(), wide);
  return out;
}

std::optional<std::string> to_utf8(std::wstring_view text) {
  if (text.empty()) return std::string();
  if (text.size() > INT_MAX) return std::nullopt;
  int length = static_cast<int>(text.size());
  int narrow = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (narrow == 0) return std::nullopt;
  std::string out(static_cast<std::size_t>(narrow), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, out.data(), narrow, nullptr, nullptr);
  return out;
}

AppError windows_io_error(DWORD code) {
  wchar_t* message = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text, which must go back through
  // LocalFree; unique_ptr skips the deleter when the lookup failed and left it null.
  std::unique_ptr<wchar_t, decltype(&LocalFree)> owned(message, &LocalFree);
  std::wstring_view text(message, length);
  // System messages end in line breaks and spaces; without trimming them, every error text would
  // carry them.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  auto utf8 = to_utf8(text);
  // An unknown code (nothing to trim, length 0) or an unconvertible message falls back to "system
  // error <code>", e.g. "system error 5".
  if (text.empty() || !utf8) return AppError::Io{"system error " + std::to_string(code)};
  return AppError::Io{std::move(*utf8)};
}

}  // namespace bv
