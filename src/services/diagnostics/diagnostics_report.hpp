#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json.hpp"
#include "platform/system_info.hpp"

namespace bv {

// What one diagnostics report says about the computer.
struct SystemSnapshot {
  std::optional<std::string> os_version;
  std::optional<std::string> cpu;
  std::optional<std::uint64_t> ram_mb;
  std::optional<std::uint64_t> disk_free_gb;
  bool operator==(const SystemSnapshot&) const = default;
};

// The report's rules over one view of the machine.
[[nodiscard]] SystemSnapshot snapshot_from(SystemInfo info);
// A snapshot from a fresh view; never fails.
[[nodiscard]] SystemSnapshot system_snapshot();

// The six members, absent ones as null.
[[nodiscard]] Json diagnostics_report_body(SystemSnapshot snapshot, std::optional<std::int64_t> session_id,
                                           std::optional<std::string> note);

}  // namespace bv
