/*
 * Collects the Linux SystemInfo: the os-release PRETTY_NAME, uname's system name and release,
 * processor brands, total RAM from sysinfo, and total and free space of each local disk mount.
 * Disks come from /proc/self/mountinfo: each line is split into fields, its device number checked
 * against the entries of /sys/dev/block, with the source node's number as fallback, optical drives
 * dropped, and each remaining mount path measured with statvfs. Each reader yields empty, zero or
 * none on failure, so read_system_info never fails.
 */
#include "platform/system_info_linux.hpp"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

#include "platform/processor_brand.hpp"
#include "platform/system_info.hpp"

namespace bv {

namespace {

constexpr unsigned scsi_cdrom_major = 11;  // optical drives are not disks

// Blanks are space, tab and carriage return; a line of only blanks becomes empty.
std::string_view trim_blanks(std::string_view text) {
  auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

template <class OnLine> void for_each_line(std::string_view text, OnLine on_line) {
  while (!text.empty()) {
    auto end = text.find('\n');
    on_line(text.substr(0, end));
    // A last line without newline is still passed on, and a trailing newline adds no extra empty
    // line; "a\n\nb" gives "a", "" and "b".
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
}

// Undoes the quoting os-release allows: "..." with backslash escapes, or '...'.
std::string unquote_shell_value(std::string_view value) {
  // Single quotes are removed with no escape handling inside.
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
    return std::string(value.substr(1, value.size() - 2));
  }
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
  std::string out;
  value = value.substr(1, value.size() - 2);
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash makes the next character literal, so the quoted value "say \"hi\"" becomes say
    // "hi"; a lone backslash at the end is kept.
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    out += value[i];
  }
  return out;
}

std::optional<std::string> read_whole_file(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return std::nullopt;
  return text;
}

std::optional<std::string> long_os_version() {
  // /usr/lib/os-release is read only when /etc/os-release cannot be opened; a file that opens but
  // lacks PRETTY_NAME ends the search with none.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    if (auto text = read_whole_file(path)) return os_release_pretty_name(*text);
  }
  return std::nullopt;
}

std::string short_os_version() {
  utsname names{};
  if (uname(&names) != 0) return {};
  return std::string(names.sysname) + " " + names.release;
}

#if defined(__x86_64__) || defined(__i386__)
std::vector<std::string> processor_brands() {
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  // Every logical processor gets the brand of the processor this code runs on; a failing sysconf
  // (-1) or zero still gives one entry.
  return std::vector<std::string>(static_cast<std::size_t>(std::max(online, 1L)), cpuid_brand());
}
#else
std::vector<std::string> processor_brands() {
  auto cpuinfo = read_whole_file("/proc/cpuinfo");
  return cpuinfo ? cpuinfo_brands(*cpuinfo) : std::vector<std::string>{};
}
#endif

std::uint64_t total_memory_bytes() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  // totalram counts units of mem_unit bytes; widening before the product keeps it from overflowing
  // the native type.
  return static_cast<std::uint64_t>(info.totalram) * info.mem_unit;
}

// One line of /proc/self/mountinfo, the fields used here.
struct MountLine {
  DeviceNumber device;
  std::string mount_path;
  std::string source;
};

bool is_octal_digit(char c) { return c >= '0' && c <= '7'; }

// Undoes the octal escapes (\040 for a blank) that the kernel writes into paths.
std::string unescape_mount_field(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && is_octal_digit(field[i + 1]) &&
        is_octal_digit(field[i + 2]) && is_octal_digit(field[i + 3])) {
      // Three octal digits form one byte, e.g. \040 gives 0*64 + 4*8 + 0 = 32, a blank.
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::optional<DeviceNumber> parse_device_number(std::string_view text) {
  auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  DeviceNumber device;
  auto read = [](std::string_view digits, unsigned& value) {
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A half counts only when from_chars consumes all of it, so "8:1x" or an empty half is
    // rejected.
    return error == std::errc{} && end == digits.data() + digits.size();
  };
  if (!read(text.substr(0, colon), device.major) || !read(text.substr(colon + 1), device.minor)) {
    return std::nullopt;
  }
  return device;
}

// "id parent major:minor root mount-path options [optional fields...] - type source options"
std::optional<MountLine> parse_mount_line(std::string_view line) {
  std::vector<std::string_view> fields;
  // Splitting on single blanks keeps empty fields for doubled blanks, and start <= size gives a
  // line ending in a blank one last empty field; an empty line yields one field and is rejected.
  for (std::size_t start = 0; start <= line.size();) {
    auto end = std::min(line.find(' ', start), line.size());
    fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  constexpr std::ptrdiff_t fields_before_separator = 6;
  if (std::ssize(fields) < fields_before_separator) return std::nullopt;
  // The search starts after the six fixed fields because the optional fields before the separator
  // vary in number.
  auto separator = std::find(fields.begin() + fields_before_separator, fields.end(), "-");
  // The separator, the file system type and the source must all be present; separator[2] is the
  // source.
  if (fields.end() - separator < 3) return std::nullopt;  // also when there is no separator
  // Field 2 holds major:minor and field 4 the mount path.
  auto device = parse_device_number(fields[2]);
  if (!device) return std::nullopt;
  return MountLine{*device, unescape_mount_field(fields[4]), unescape_mount_field(separator[2])};
}

bool is_listed_block_device(DeviceNumber device, const std::filesystem::path& block_devices) {
  std::error_code error;
  // The test is an entry named like "8:1" in the folder; an error such as a denied lookup counts
  // as not listed.
  return std::filesystem::exists(
      block_devices / (std::to_string(device.major) + ":" + std::to_string(device.minor)), error);
}

std::optional<DiskSpace> disk_space(const char* mount_path) {
  struct statvfs fs {};
  if (statvfs(mount_path, &fs) != 0) return std::nullopt;
  DiskSpace space{static_cast<std::uint64_t>(fs.f_blocks) * fs.f_frsize,
                  static_cast<std::uint64_t>(fs.f_bfree) * fs.f_frsize};
  // Sizes are in fragments of f_frsize bytes; a mount reporting a total of zero is dropped.
  if (space.total_bytes == 0) return std::nullopt;
  return space;
}

// Every mount path of a local block device, in mount-table order.
std::vector<DiskSpace> local_disks() {
  std::vector<DiskSpace> disks;
  auto mountinfo = read_whole_file("/proc/self/mountinfo");
  if (!mountinfo) return disks;
  for (const auto& path : disk_mount_paths(*mountinfo, "/sys/dev/block")) {
    if (auto space = disk_space(path.c_str())) disks.push_back(*space);
  }
  return disks;
}

}  // namespace

std::optional<std::string> os_release_pretty_name(std::string_view text) {
  constexpr std::string_view key = "PRETTY_NAME=";
  std::optional<std::string> pretty;
  for_each_line(text, [&](std::string_view line) {
    line = trim_blanks(line);
    if (line.starts_with(key)) pretty = unquote_shell_value(line.substr(key.size()));
  });
  return pretty;
}

std::vector<std::string> cpuinfo_brands(std::string_view cpuinfo) {
  std::vector<std::string> brands;
  for_each_line(cpuinfo, [&](std::string_view line) {
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view name = trim_blanks(line.substr(0, colon));
    // Each "processor" line opens a new entry; a "model name" before any processor line is
    // ignored, and a block without one stays empty.
    if (name == "processor") brands.emplace_back();
    if (name == "model name" && !brands.empty()) brands.back() = trim_blanks(line.substr(colon + 1));
  });
  return brands;
}

std::optional<DeviceNumber> block_node_device(const std::string& path) {
  struct stat node {};
  // Only absolute paths are looked up, so a source that is not a path is never stat-ed relative to
  // the working directory.
  if (!path.starts_with('/') || stat(path.c_str(), &node) != 0 || !S_ISBLK(node.st_mode)) return std::nullopt;
  return DeviceNumber{major(node.st_rdev), minor(node.st_rdev)};
}

std::vector<std::string> disk_mount_paths(
    std::string_view mountinfo, const std::filesystem::path& block_devices,
    const std::function<std::optional<DeviceNumber>(const std::string& source)>& source_device) {
  std::vector<std::string> paths;
  for_each_line(mountinfo, [&](std::string_view line) {
    auto mount = parse_mount_line(line);
    if (!mount) return;
    std::optional<DeviceNumber> device = mount->device;
    // The mount's own number is tried first; only when it is not listed is the source node's
    // number used.
    if (!is_listed_block_device(*device, block_devices)) device = source_device(mount->source);
    if (!device || !is_listed_block_device(*device, block_devices)) return;
    // Mounts are not merged, so a device mounted at several paths yields one path each.
    if (device->major != scsi_cdrom_major) paths.push_back(std::move(mount->mount_path));
  });
  return paths;
}

SystemInfo read_system_info() {
  return SystemInfo{long_os_version(), short_os_version(), processor_brands(), total_memory_bytes(),
                    local_disks()};
}

}  // namespace bv
