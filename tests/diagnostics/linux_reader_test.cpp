#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <fstream>
#include <sstream>

#include "platform/system_info.hpp"
#include "platform/system_info_linux.hpp"

namespace bv {
namespace {

using namespace std::string_literals;

TEST(OsReleasePrettyName, UndoesQuotingAndTakesTheLastAssignment) {
  EXPECT_EQ(os_release_pretty_name("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
            "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME='Fedora Linux 40'"), "Fedora Linux 40");
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME=Arch"), "Arch");
  EXPECT_EQ(os_release_pretty_name(R"(PRETTY_NAME="Say \"hi\" \\ \$HOME")"), R"(Say "hi" \ $HOME)");
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME=\"Old\"\nPRETTY_NAME=\"New\"\n"), "New");
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME=\"\"\n"), "");
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME=\"Crlf\"\r\n"), "Crlf");
  EXPECT_EQ(os_release_pretty_name("NAME=x\n#PRETTY_NAME=\"commented\"\nXPRETTY_NAME=y\n"), std::nullopt);
  EXPECT_EQ(os_release_pretty_name(""), std::nullopt);
}

TEST(ProcessorBrandText, CutsAtFirstZeroWithoutTrimming) {
  std::string raw(48, '\0');
  raw.replace(0, 30, "  Intel(R) Xeon(R) CPU @ 2GHz ");
  raw[40] = 'x';  // after the first zero: ignored
  EXPECT_EQ(processor_brand_text(raw), "  Intel(R) Xeon(R) CPU @ 2GHz ");
  EXPECT_EQ(processor_brand_text(std::string(48, '\0')), "");
  EXPECT_EQ(processor_brand_text("AMD Ryzen\xff\0"s), "");
  EXPECT_EQ(processor_brand_text("Procesor \xc4\x8d\0"s), "Procesor \xc4\x8d");
  EXPECT_EQ(processor_brand_text("cut \xc4\0"s), "");  // a sequence broken by the zero
}

TEST(CpuinfoBrands, OneEntryPerProcessorBlock) {
  const char* cpuinfo =
      "processor\t: 0\nmodel name\t: Cortex Thing\nflags\t: a b\n\n"
      "processor\t: 1\nBogoMIPS\t: 50\n\n";
  EXPECT_EQ(cpuinfo_brands(cpuinfo), (std::vector<std::string>{"Cortex Thing", ""}));
  EXPECT_TRUE(cpuinfo_brands("").empty());
}

// The real reader on this machine, checked against the kernel's own reports.
std::uint64_t meminfo_total_bytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kib = 0;
  while (meminfo >> key >> kib) {
    if (key == "MemTotal:") return kib * 1024;
    meminfo.ignore(1 << 10, '\n');
  }
  return 0;
}

std::optional<std::string> os_release_line_value() {
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream file(path);
    if (!file) continue;
    for (std::string line; std::getline(file, line);) {
      if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
      std::string value = line.substr(12);
      if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
      return value;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

TEST(LinuxSystemReader, MatchesTheKernelsReports) {
  SystemInfo info = read_system_info();
  EXPECT_EQ(info.total_memory_bytes, meminfo_total_bytes());
  EXPECT_EQ(info.long_os_version, os_release_line_value());
  EXPECT_TRUE(info.short_os_version.starts_with("Linux ")) << info.short_os_version;
  ASSERT_FALSE(info.processor_brands.empty());
}

TEST(LinuxSystemReader, ListsTheRootVolumeWhenItIsABlockDevice) {
  std::ifstream mounts("/proc/self/mounts");
  std::string source, target;
  bool root_on_block_device = false;
  for (std::string line; std::getline(mounts, line);) {
    std::istringstream(line) >> source >> target;
    struct stat device {};
    if (target == "/" && stat(source.c_str(), &device) == 0 && S_ISBLK(device.st_mode)) root_on_block_device = true;
  }
  if (!root_on_block_device) GTEST_SKIP() << "root is not a block device here";

  struct statvfs root {};
  ASSERT_EQ(statvfs("/", &root), 0);
  std::uint64_t total = std::uint64_t{root.f_blocks} * root.f_frsize;
  std::uint64_t free = std::uint64_t{root.f_bfree} * root.f_frsize;
  auto disks = read_system_info().disks;
  auto found = std::find_if(disks.begin(), disks.end(), [&](const DiskSpace& d) { return d.total_bytes == total; });
  ASSERT_NE(found, disks.end());
  // The whole volume's free space, not what is left for unprivileged users; a little drift allowed.
  EXPECT_NEAR(static_cast<double>(found->free_bytes), static_cast<double>(free), 64.0 * (1 << 20));
}

}  // namespace
}  // namespace bv
