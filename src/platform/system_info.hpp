#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bv {

struct DiskSpace {
  std::uint64_t total_bytes = 0;
  std::uint64_t free_bytes = 0;
};

// One fresh view of the machine, as the operating system reports it. Nothing here is
// interpreted; the diagnostics report decides what to make of it.
struct SystemInfo {
  std::optional<std::string> long_os_version;
  std::string short_os_version;
  std::vector<std::string> processor_brands;  // one per logical processor
  std::uint64_t total_memory_bytes = 0;       // 0 when the query fails
  std::vector<DiskSpace> disks;               // one per mount path of a local volume
};

// Reads everything anew on every call; never fails (unreadable values stay empty).
[[nodiscard]] SystemInfo read_system_info();

}  // namespace bv
