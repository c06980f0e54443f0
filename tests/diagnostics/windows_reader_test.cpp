/*
 * Runs on Windows against the real registry and system. Each TestKey creates a key under
 * HKEY_CURRENT_USER named after the process and deletes its tree on destruction, so every case
 * starts empty. os_version_texts reads that key to show how product name, build number and major
 * version become the long and short texts. The system's own key is then compared with the build
 * ntdll reports. Volume and memory readers are compared with direct API calls, allowing free space
 * to drift.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/processor_brand.hpp"
#include "platform/system_info_windows.hpp"

namespace bv {
namespace {

// A key of its own below HKEY_CURRENT_USER, removed with its values afterwards.
class TestKey {
 public:
  TestKey() {
    RegCreateKeyExW(HKEY_CURRENT_USER, wide_path().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
  }
  TestKey(const TestKey&) = delete;
  TestKey& operator=(const TestKey&) = delete;
  ~TestKey() {
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, wide_path().c_str());
  }
  // Gives os_version_texts a root and a narrow path rather than the open handle, so the reader
  // opens the key itself.
  [[nodiscard]] RegistryKey key() const { return {HKEY_CURRENT_USER, path_}; }

  void text(const wchar_t* name, const std::wstring& value, int extra_zeros = 0) {
    // The REG_SZ data holds the terminating zero plus extra_zeros more, and its size is given in
    // bytes, not characters.
    std::wstring data = value + std::wstring(static_cast<std::size_t>(extra_zeros) + 1, L'\0');
    RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size() * sizeof(wchar_t)));
  }
  void number(const wchar_t* name, DWORD value) {
    RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }

 private:
  // Widening each byte to a wide character is correct only because the path is ASCII.
  std::wstring wide_path() const { return std::wstring(path_.begin(), path_.end()); }  // ASCII
  // The process id in the name keeps test processes running at the same time from sharing a key.
  std::string path_ = "Software\\Brenvolt test " + std::to_string(GetCurrentProcessId());
  HKEY key_ = nullptr;
};

TEST(RegistryOnWindows, VersionTextsFromTheCallersKey) {
  struct Case {
    const char* name;
    std::function<void(TestKey&)> write;
    std::optional<std::string> long_text;
    std::string short_text;
  };
  const Case cases[] = {
      {"Windows 11 build",
       [](TestKey& k) {
         // Build 22631 turns the stored Windows 10 name into Windows 11, and a stored major of 10
         // into 11. The UTF-16 text must come out as UTF-8.
         k.text(L"ProductName", L"Windows 10 Pro pro vzd\u011bl\u00e1v\u00e1n\u00ed");
         k.text(L"CurrentBuildNumber", L"22631");
         k.number(L"CurrentMajorVersionNumber", 10);
       },
       "Windows 11 Pro pro vzd\xc4\x9bl\xc3\xa1v\xc3\xa1n\xc3\xad", "11 (22631)"},
      {"Windows 10 build",
       [](TestKey& k) {
         k.text(L"ProductName", L"Windows 10 Home", 2);  // trailing zero characters stored too
         k.text(L"CurrentBuildNumber", L"19045");
         k.number(L"CurrentMajorVersionNumber", 10);
       },
       "Windows 10 Home", "10 (19045)"},
      {"empty product name",
       [](TestKey& k) {
         k.text(L"ProductName", L"");
         k.text(L"CurrentBuildNumber", L"19045");
       },
       "", "0 (19045)"},
      {"values of another type",
       [](TestKey& k) {
         // Values of the wrong registry type are ignored, so there is no long text and the major
         // falls back to 0.
         k.number(L"ProductName", 10);
         k.text(L"CurrentMajorVersionNumber", L"10");
         k.text(L"CurrentBuildNumber", L"19045");
       },
       std::nullopt, "0 (19045)"},
      {"a name that is not valid UTF-16",
       [](TestKey& k) {
         // An unpaired high surrogate cannot be converted, so there is no long text, and the
         // missing build leaves the parentheses empty.
         k.text(L"ProductName", std::wstring(L"Windows\xD800"));
         k.number(L"CurrentMajorVersionNumber", 6);
       },
       std::nullopt, "6 ()"},
      {"nothing written", [](TestKey&) {}, std::nullopt, "0 ()"},
  };
  for (const auto& c : cases) {
    TestKey key;
    c.write(key);
    auto texts = os_version_texts(key.key());
    EXPECT_EQ(texts.long_text, c.long_text) << c.name;
    EXPECT_EQ(texts.short_text, c.short_text) << c.name;
  }
  // A key that does not exist gives the same short text as an empty one.
  EXPECT_EQ(os_version_texts({HKEY_CURRENT_USER, "Software\\No such key of Brenvolt"}).short_text, "0 ()");
}

TEST(RegistryOnWindows, TheSystemsOwnKeyAgreesWithItsVersion) {
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  // RtlGetVersion is looked up at run time from ntdll and called through a pointer, because no
  // import of it is declared here.
  auto get_version = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  ASSERT_NE(get_version, nullptr);
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  // A return of zero is STATUS_SUCCESS.
  ASSERT_EQ(get_version(&version), 0);

  auto texts = os_version_texts();  // HKEY_LOCAL_MACHINE's CurrentVersion
  ASSERT_TRUE(texts.long_text.has_value());
  EXPECT_NE(texts.long_text->find("Windows"), std::string::npos) << *texts.long_text;
  std::string build = " (" + std::to_string(version.dwBuildNumber) + ")";
  // Only the trailing build number is compared with the short text.
  EXPECT_TRUE(texts.short_text.ends_with(build)) << texts.short_text << " vs" << build;
}

TEST(VolumesOnWindows, FixedDrivesWithTheSystemsOwnSizes) {
  constexpr std::uint64_t free_space_drift = 1ull << 30;  // other programs write meanwhile
  auto mounts = local_volume_mounts();
  bool fixed_drive = false;
  for (const auto& mount : mounts) {
    std::wstring root(mount.path.begin(), mount.path.end());  // drive letters and folders here are ASCII
    ULARGE_INTEGER total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(root.c_str(), nullptr, &total, &free)) << mount.path;
    EXPECT_EQ(mount.space.total_bytes, total.QuadPart) << mount.path;
    // The absolute difference is taken as max minus min, so the unsigned subtraction cannot wrap.
    auto drift = std::max(mount.space.free_bytes, free.QuadPart) - std::min(mount.space.free_bytes, free.QuadPart);
    EXPECT_LT(drift, free_space_drift) << mount.path;
    EXPECT_LE(mount.space.free_bytes, mount.space.total_bytes) << mount.path;
    if (GetDriveTypeW(root.c_str()) == DRIVE_FIXED) fixed_drive = true;
  }
  EXPECT_TRUE(fixed_drive);
  EXPECT_TRUE(std::any_of(mounts.begin(), mounts.end(), [](const VolumeMount& m) { return m.path == "C:\\"; }));
  // read_system_info must report one disk for each mount found here.
  EXPECT_EQ(read_system_info().disks.size(), mounts.size());
}

TEST(SystemInfoOnWindows, MemoryAndProcessorsAsTheSystemCountsThem) {
  MEMORYSTATUSEX memory{};
  memory.dwLength = sizeof memory;
  ASSERT_TRUE(GlobalMemoryStatusEx(&memory));
  auto info = read_system_info();
  EXPECT_EQ(info.total_memory_bytes, memory.ullTotalPhys);
  EXPECT_GT(info.total_memory_bytes, 0u);
  // There must be one brand per active processor across all processor groups, each equal to the
  // brand cpuid_brand reads.
  EXPECT_EQ(info.processor_brands.size(), GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
  for (const auto& brand : info.processor_brands) EXPECT_EQ(brand, cpuid_brand());
  EXPECT_FALSE(info.short_os_version.empty());
}

}  // namespace
}  // namespace bv
