/*
 * Collects the Windows SystemInfo. Version texts come from registry values read through
 * registry_value, which grows its buffer until RegGetValueW fits. Disks come from walking every
 * volume, keeping those whose first mount path is fixed or removable, whose file system answers,
 * whose device opens and whose size is nonzero, with one entry per mount path carrying the
 * volume's space. Each logical processor gets the CPUID brand, and memory comes from
 * GlobalMemoryStatusEx.
 */
#include "platform/system_info_windows.hpp"

#include <algorithm>

#include "platform/processor_brand.hpp"
#include "platform/text_windows.hpp"
#include "platform/windows_version.hpp"

namespace bv {

namespace {

// RegGetValueW into a buffer that grows while the value does; the bytes read, or none.
std::optional<std::vector<unsigned char>> registry_value(const RegistryKey& key, const char* value_name,
                                                         DWORD type_flags) {
  auto path = to_utf16(key.path);
  auto name = to_utf16(value_name);
  if (!path || !name) return std::nullopt;
  std::vector<unsigned char> data;
  for (;;) {
    auto size = static_cast<DWORD>(data.size());
    LSTATUS status = RegGetValueW(key.root, path->c_str(), name->c_str(), type_flags, nullptr,
                                  data.empty() ? nullptr : data.data(), &size);
    // The first call passes no buffer only to learn the size, so success counts as an answer only
    // once data is non-empty.
    if (status == ERROR_SUCCESS && !data.empty()) {
      // size now holds the bytes actually written, which may be fewer than the buffer holds.
      data.resize(size);
      return data;
    }
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return std::nullopt;
    // A reported size of zero still grows the buffer to one byte, so the next call passes a real
    // buffer and the loop ends.
    data.resize(std::max<std::size_t>(size, 1));
  }
}

std::vector<std::string> processor_brands() {
  DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  // A count of zero still yields one entry.
  return std::vector<std::string>(std::max<DWORD>(count, 1), cpuid_brand());
}

std::uint64_t total_memory_bytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return status.ullTotalPhys;
}

// A list of texts each ended by a zero, the whole ended by one more.
std::vector<std::wstring> split_multi_string(const std::vector<wchar_t>& list) {
  std::vector<std::wstring> items;
  // An item starting with a zero ends the list; the characters C, :, backslash, zero, zero give
  // the single item "C:\", and the unused rest of the buffer is never read.
  for (auto at = list.begin(); at != list.end() && *at != L'\0';) {
    auto end = std::find(at, list.end(), L'\0');
    items.emplace_back(at, end);
    at = end == list.end() ? end : end + 1;
  }
  return items;
}

std::vector<std::wstring> mount_paths(const std::wstring& volume) {
  std::vector<wchar_t> list(MAX_PATH);
  DWORD needed = 0;
  // On ERROR_MORE_DATA, needed holds the required length and the call is repeated with that size.
  while (!GetVolumePathNamesForVolumeNameW(volume.c_str(), list.data(), static_cast<DWORD>(list.size()), &needed)) {
    if (GetLastError() != ERROR_MORE_DATA) return {};
    list.resize(needed);
  }
  return split_multi_string(list);
}

// Wine knows no drive type for a volume name, only for its mount paths; Windows answers both alike.
bool is_fixed_or_removable(const std::wstring& mount_path) {
  UINT type = GetDriveTypeW(mount_path.c_str());
  return type == DRIVE_FIXED || type == DRIVE_REMOVABLE;
}

bool can_open(std::wstring volume) {
  volume.pop_back();  // the device, not its root folder: no trailing backslash
  // Access 0 requests no read or write rights, so the open only tests that the volume device can
  // be opened.
  HANDLE device = CreateFileW(volume.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
  if (device == INVALID_HANDLE_VALUE) return false;
  CloseHandle(device);
  return true;
}

// Total and free bytes of the whole volume, as statvfs's f_blocks and f_bfree on Linux; the
// caller's quota-limited share (the second argument) is left out.
std::optional<DiskSpace> volume_space(const std::wstring& volume) {
  ULARGE_INTEGER total{}, free{};
  // A total of zero counts as no space information, as on Linux.
  if (!GetDiskFreeSpaceExW(volume.c_str(), nullptr, &total, &free) || total.QuadPart == 0) return std::nullopt;
  return DiskSpace{total.QuadPart, free.QuadPart};
}

void add_volume(const std::wstring& volume, std::vector<VolumeMount>& mounts) {
  auto paths = mount_paths(volume);
  // Only the first mount path decides the drive type; a volume with no mount path is skipped.
  if (paths.empty() || !is_fixed_or_removable(paths.front())) return;
  // Nothing is requested; only the success of the call matters.
  if (!GetVolumeInformationW(volume.c_str(), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0)) return;
  if (!can_open(volume)) return;
  auto space = volume_space(volume);
  if (!space) return;
  for (const auto& path : paths) {
    // Each mount path that converts to UTF-8 gets its own entry with the same space, so a volume
    // mounted twice counts twice.
    if (auto text = to_utf8(path)) mounts.push_back({std::move(*text), *space});
  }
}

}  // namespace

std::optional<std::string> registry_text(const RegistryKey& key, const char* value_name) {
  auto data = registry_value(key, value_name, RRF_RT_REG_SZ);
  if (!data) return std::nullopt;
  // The byte count is cut to whole UTF-16 units; an odd last byte is dropped.
  std::wstring text(data->size() / sizeof(wchar_t), L'\0');
  std::copy_n(data->data(), text.size() * sizeof(wchar_t), reinterpret_cast<unsigned char*>(text.data()));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return to_utf8(text);
}

std::optional<std::uint32_t> registry_number(const RegistryKey& key, const char* value_name) {
  auto data = registry_value(key, value_name, RRF_RT_REG_DWORD);
  // Any size but exactly four bytes is treated as missing.
  if (!data || data->size() != sizeof(std::uint32_t)) return std::nullopt;
  std::uint32_t number = 0;
  std::copy_n(data->data(), sizeof number, reinterpret_cast<unsigned char*>(&number));
  return number;
}

OsVersionTexts os_version_texts(const RegistryKey& key) {
  // A missing build number becomes empty text rather than none.
  std::string build = registry_text(key, "CurrentBuildNumber").value_or("");
  return OsVersionTexts{windows_long_version(registry_text(key, "ProductName"), build),
                        windows_short_version(registry_number(key, "CurrentMajorVersionNumber"), build)};
}

std::vector<VolumeMount> local_volume_mounts() {
  std::vector<VolumeMount> mounts;
  wchar_t volume[MAX_PATH];
  HANDLE walk = FindFirstVolumeW(volume, MAX_PATH);
  if (walk == INVALID_HANDLE_VALUE) return mounts;
  // FindFirstVolumeW already delivered the first name, so each volume is added before the next is
  // fetched; the walk ends when FindNextVolumeW fails.
  do {
    add_volume(volume, mounts);
  } while (FindNextVolumeW(walk, volume, MAX_PATH));
  FindVolumeClose(walk);
  return mounts;
}

SystemInfo read_system_info() {
  auto versions = os_version_texts();
  std::vector<DiskSpace> disks;
  for (const auto& mount : local_volume_mounts()) disks.push_back(mount.space);
  return SystemInfo{std::move(versions.long_text), std::move(versions.short_text), processor_brands(),
                    total_memory_bytes(), std::move(disks)};
}

}  // namespace bv
