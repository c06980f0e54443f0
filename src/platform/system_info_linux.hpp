#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

// The text parsers behind the Linux system information reader.

// PRETTY_NAME of an os-release file (shell-style quoting undone; the last assignment wins).
[[nodiscard]] std::optional<std::string> os_release_pretty_name(std::string_view text);

// One brand per "processor" block of /proc/cpuinfo: its "model name", or empty.
[[nodiscard]] std::vector<std::string> cpuinfo_brands(std::string_view cpuinfo);

struct DeviceNumber {
  unsigned major = 0;
  unsigned minor = 0;
};

// The device number of a block-device node, or none (no such node, or not a block device).
[[nodiscard]] std::optional<DeviceNumber> block_node_device(const std::string& path);

// The mount paths of local disks in a /proc/self/mountinfo text, in table order. A mount is a
// disk when its device number is a block device listed in `block_devices` (/sys/dev/block) and
// not an optical drive; the source's name does not matter, so "/dev/root" or a non-path source
// is found. Where the file system reports a device number of its own (btrfs does), the source
// node's number (`source_device`) is checked instead.
[[nodiscard]] std::vector<std::string> disk_mount_paths(
    std::string_view mountinfo, const std::filesystem::path& block_devices,
    const std::function<std::optional<DeviceNumber>(const std::string& source)>& source_device =
        block_node_device);

}  // namespace bv
