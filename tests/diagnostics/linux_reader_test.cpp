/*
 * Tests the text parsers behind Linux system info: the PRETTY_NAME of os-release, one brand per
 * processor from cpuinfo, and the mount points backed by block devices. Each parser takes text
 * rather than reading the real files. disk_mount_paths also takes a directory of device numbers
 * and a callback that resolves mount sources, both built here in a temporary folder.
 */
#include <gtest/gtest.h>

#include "platform/system_info_linux.hpp"
#include "support/temp_dir.hpp"

namespace bv {
namespace {

TEST(OsReleasePrettyName, UndoesQuotingAndTakesTheLastAssignment) {
  EXPECT_EQ(os_release_pretty_name("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
            "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME='Fedora Linux 40'"), "Fedora Linux 40");
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME=Arch"), "Arch");
  EXPECT_EQ(os_release_pretty_name(R"(PRETTY_NAME="Say \"hi\" \\ \$HOME")"), R"(Say "hi" \ $HOME)");
  // When the name is assigned twice, the later assignment wins.
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME=\"Old\"\nPRETTY_NAME=\"New\"\n"), "New");
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME=\"\"\n"), "");
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME=\"Crlf\"\r\n"), "Crlf");
  // Only a line starting exactly with PRETTY_NAME= counts, so a commented line or a longer name
  // ending in it gives none.
  EXPECT_EQ(os_release_pretty_name("NAME=x\n#PRETTY_NAME=\"commented\"\nXPRETTY_NAME=y\n"), std::nullopt);
  EXPECT_EQ(os_release_pretty_name(""), std::nullopt);
}

TEST(CpuinfoBrands, OneEntryPerProcessorBlock) {
  const char* cpuinfo =
      "processor\t: 0\nmodel name\t: Cortex Thing\nflags\t: a b\n\n"
      "processor\t: 1\nBogoMIPS\t: 50\n\n";
  // A processor block without a model name line still adds an entry, an empty string, so the count
  // matches the processors.
  EXPECT_EQ(cpuinfo_brands(cpuinfo), (std::vector<std::string>{"Cortex Thing", ""}));
  EXPECT_TRUE(cpuinfo_brands("").empty());
}

TEST(DiskMountPaths, FindsBlockDevicesByNumberWhateverTheSource) {
  const char* mountinfo =
      "22 1 254:0 / / rw,relatime shared:1 - ext4 /dev/root rw\n"
      "23 22 0:21 / /sys rw,nosuid - sysfs sysfs rw\n"
      "24 22 8:1 / /boot rw,relatime shared:2 master:7 - vfat /dev/sda1 rw\n"
      "25 22 259:3 / /data rw - xfs UUID=5e1f-0c2a rw\n"
      "26 22 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
      "27 22 0:45 / /home rw - btrfs /dev/sdb2 rw,subvol=/home\n"
      "28 22 0:46 / /scratch rw - btrfs /dev/gone rw\n"
      "29 22 0:47 / /net rw - nfs4 server:/export rw\n"
      "30 22 8:1 /photos /srv/my\\040photos rw - vfat /dev/sda1 rw\n"
      "31 22 0:25 / /tmp rw - tmpfs tmpfs rw\n"
      "32 22 7:0 / /cut short\n"
      "not a mount line\n";
  test::TempDir sys;
  // Directories named major:minor under sys mark which device numbers are block devices.
  for (const char* device : {"254:0", "8:1", "259:3", "11:0", "8:18"}) {
    std::filesystem::create_directory(sys.path() / device);
  }
  // Resolves a mount source to a device number. /dev/sdb2 maps to 8:18, which has a directory, so
  // /home is kept. /dev/gone maps to 8:99, which has none, so /scratch is dropped.
  auto source_device = [](const std::string& source) -> std::optional<DeviceNumber> {
    if (source == "/dev/sdb2") return DeviceNumber{8, 18};
    if (source == "/dev/gone") return DeviceNumber{8, 99};  // a node, but no such block device
    return std::nullopt;
  };
  // /sys, /tmp, the nfs mount, the cut-short line and the junk line are left out, and so is
  // /media/cdrom despite its 11:0 directory. The \040 becomes a space, and a second mount of
  // device 8:1 is kept.
  EXPECT_EQ(disk_mount_paths(mountinfo, sys.path(), source_device),
            (std::vector<std::string>{"/", "/boot", "/data", "/home", "/srv/my photos"}));
}

}  // namespace
}  // namespace bv
