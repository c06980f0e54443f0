/*
 * Checks the diagnostics report against the test machine. The test signs in, submits a report, and
 * compares each member of the sent body with values this file reads itself from /proc, the
 * os-release file, mounted block devices and the processor. When a reading cannot be made here (no
 * block device, no brand string), the matching check is relaxed instead of failing.
 */
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif
#include <sys/stat.h>
#include <sys/statvfs.h>

#include "support_fixture.hpp"

namespace bv::test {
namespace {

// What the kernel says, read independently of the reader under test.
std::uint64_t meminfo_total_bytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kib = 0;
  // Each line is a key and a number, and ignore skips the rest, such as the kB unit. MemTotal is
  // in KiB, so 16384000 gives 16777216000 bytes, and the test's >> 20 then gives 16000 MiB.
  while (meminfo >> key >> kib) {
    if (key == "MemTotal:") return kib * 1024;
    meminfo.ignore(1 << 10, '\n');
  }
  return 0;
}

Json os_release_pretty_name() {
  std::ifstream file("/etc/os-release");
  // The second path is tried only when the first cannot be opened; if neither opens, the loop
  // reads nothing and the function returns null.
  if (!file) file.open("/usr/lib/os-release");
  for (std::string line; std::getline(file, line);) {
    if (!line.starts_with("PRETTY_NAME=")) continue;
    // Twelve characters is the length of "PRETTY_NAME=". A value in double quotes loses its first
    // and last character, so PRETTY_NAME="Example 1" gives Example 1.
    std::string value = line.substr(12);
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    return value;
  }
  return nullptr;
}

// Free GiB of the largest block-device mount (the later one among equals), or null.
Json largest_disk_free_gb() {
  std::ifstream mounts("/proc/self/mounts");
  std::optional<std::pair<std::uint64_t, std::uint64_t>> largest;
  for (std::string line; std::getline(mounts, line);) {
    std::string source, target;
    std::istringstream(line) >> source >> target;
    struct stat device {};
    struct statvfs fs {};
    // Only mounts whose source is a block device count, so sources such as proc or tmpfs that are
    // not device nodes are skipped.
    if (stat(source.c_str(), &device) != 0 || !S_ISBLK(device.st_mode)) continue;
    if (statvfs(target.c_str(), &fs) != 0 || fs.f_blocks == 0) continue;
    std::uint64_t total = std::uint64_t{fs.f_blocks} * fs.f_frsize;
    // Using >= lets a later mount of equal size replace an earlier one. f_bfree counts all free
    // blocks, including any reserved ones.
    if (!largest || total >= largest->first) largest = {{total, std::uint64_t{fs.f_bfree} * fs.f_frsize}};
  }
  if (!largest) return nullptr;
  // Shifting by 30 gives whole GiB, rounded down: 53687091200 free bytes give 50.
  return largest->second >> 30;
}

std::string trimmed(std::string text) {
  auto first = text.find_first_not_of(' ');
  auto last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

#if defined(__x86_64__) || defined(__i386__)
// The processor's own brand string: under a hypervisor the kernel's "model name" may differ.
std::string expected_processor_brand() {
  unsigned regs[4] = {};
  // The first query reports the highest extended leaf. Without the three brand leaves this returns
  // empty, and the cpu text is then not compared.
  if (__get_cpuid(0x80000000u, &regs[0], &regs[1], &regs[2], &regs[3]) == 0 || regs[0] < 0x80000004u) return {};
  std::string raw;
  for (unsigned leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf) {
    __get_cpuid(leaf, &regs[0], &regs[1], &regs[2], &regs[3]);
    // Each leaf gives 16 bytes from its four registers, 48 in all. The brand ends at the first
    // NUL, and padding spaces are trimmed.
    raw.append(reinterpret_cast<const char*>(regs), sizeof regs);
  }
  return trimmed(raw.substr(0, raw.find('\0')));
}
#else
std::string expected_processor_brand() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.starts_with("model name")) return trimmed(line.substr(line.find(':') + 1));
  }
  return {};
}
#endif

TEST_F(SupportCommandTest, DiagnosticsReportDescribesThisMachine) {
  sign_in();
  server.otherwise(Reply::json({{"ok", true}, {"report_id", 9}}));

  auto answer = harness.call("diagnostics_submit", {{"sessionId", 42}, {"note", " Pomalý počítač "}});

  EXPECT_TRUE(answer.resolved);
  EXPECT_EQ(answer.json, R"({"ok":true,"report_id":9})");
  auto request = only_request();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/diagnostics/report.php");
  EXPECT_EQ(request.header("Authorization"), std::string("Bearer ") + test_token);
  Json body = Json::parse(request.body);
  std::vector<std::string> members;
  for (const auto& [key, value] : body.items()) members.push_back(key);
  EXPECT_EQ(members, (std::vector<std::string>{"cpu", "disk_free_gb", "note", "os_version", "ram_mb", "session_id"}));
  EXPECT_EQ(body["ram_mb"], meminfo_total_bytes() >> 20);
  EXPECT_EQ(body["os_version"], os_release_pretty_name());
  EXPECT_EQ(body["session_id"], 42);
  EXPECT_EQ(body["note"], " Pomalý počítač ");
  Json disk = largest_disk_free_gb();
  // The test's own reading is null when no mounted block device is found, and then the report must
  // send null too.
  if (disk.is_null()) {
    EXPECT_TRUE(body["disk_free_gb"].is_null());
  } else {
    // Free space may move a little between the two readings.
    EXPECT_NEAR(body["disk_free_gb"].get<double>(), disk.get<double>(), 1.0);
  }
  ASSERT_TRUE(body["cpu"].is_string());
  if (auto model = expected_processor_brand(); !model.empty()) {
    // Both sides are trimmed of spaces, so only padding may differ.
    EXPECT_EQ(trimmed(body["cpu"]), model);
  }
}

TEST_F(SupportCommandTest, DiagnosticsFromSettingsSendsNullSessionAndNote) {
  sign_in();
  server.otherwise(Reply::json({{"ok", true}}));
  EXPECT_TRUE(harness.call("diagnostics_submit", {{"sessionId", nullptr}}).resolved);
  Json body = Json::parse(only_request().body);
  EXPECT_TRUE(body.at("session_id").is_null());
  EXPECT_TRUE(body.at("note").is_null());
  // Six members means the null session and note are still sent, not omitted.
  EXPECT_EQ(body.size(), 6U);
}

}  // namespace
}  // namespace bv::test
