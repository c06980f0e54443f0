#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/system_info.hpp"

namespace bv {

// The pieces behind the Windows system information reader, open to the tests.

// A registry key: a root and the path below it (UTF-8).
struct RegistryKey {
  HKEY root;
  std::string path;
};

// Where the version texts are read from.
inline const RegistryKey current_version_key{HKEY_LOCAL_MACHINE, R"(SOFTWARE\Microsoft\Windows NT\CurrentVersion)"};

// A text value (its trailing zero characters removed) or a 32-bit number value of the key; none
// when the key or the value is missing, of another type, or the text is not valid UTF-16.
[[nodiscard]] std::optional<std::string> registry_text(const RegistryKey& key, const char* value_name);
[[nodiscard]] std::optional<std::uint32_t> registry_number(const RegistryKey& key, const char* value_name);

struct OsVersionTexts {
  std::optional<std::string> long_text;
  std::string short_text;
};

// "ProductName", "CurrentBuildNumber" and "CurrentMajorVersionNumber" of the key, made into the
// version texts by the rules of windows_version.hpp.
[[nodiscard]] OsVersionTexts os_version_texts(const RegistryKey& key = current_version_key);

struct VolumeMount {
  std::string path;  // e.g. "C:\\"
  DiskSpace space;
};

// Every mount path of every local fixed or removable volume that can be opened and has a size,
// in the system's volume order, then mount-path order.
[[nodiscard]] std::vector<VolumeMount> local_volume_mounts();

}  // namespace bv
