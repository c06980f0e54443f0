#include "platform/environment.hpp"
#include "platform/text_windows.hpp"

#include <vector>

namespace bv {

namespace {

// The value as the system holds it, UTF-16; none when unset.
std::optional<std::wstring> wide_variable(const wchar_t* name) {
  std::vector<wchar_t> buffer(256);
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    DWORD got = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (got == 0) {  // unset, or set to the empty text
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::wstring();
    }
    if (got < buffer.size()) return std::wstring(buffer.data(), got);
    buffer.resize(got);  // too small: `got` is the size needed, terminator included
  }
}

}  // namespace

// A value that is not valid UTF-16 has no UTF-8 form, so it counts as unset here already.
std::optional<std::string> environment_variable(const char* name) {
  auto wide_name = to_utf16(name);
  if (!wide_name) return std::nullopt;
  auto value = wide_variable(wide_name->c_str());
  if (!value) return std::nullopt;
  return to_utf8(*value);
}

// Windows sets both variables itself; no other source is consulted.
std::optional<std::string> computer_name() { return environment_text("COMPUTERNAME"); }

std::optional<std::string> user_name() { return environment_text("USERNAME"); }

}  // namespace bv
