/*
 * Turns a platform view of the machine into the report's snapshot, and that snapshot into a JSON
 * body. snapshot_from picks and scales the values, system_snapshot feeds it a fresh read, and
 * diagnostics_report_body writes every member, absent ones as null.
 */
#include "services/diagnostics/diagnostics_report.hpp"

namespace bv {

namespace {

// Right shifts floor bytes to whole units: 1,610,612,736 bytes (1.5 GiB) >> 30 gives 1, and
// 3,145,727 bytes >> 20 gives 2.
constexpr int mib_shift = 20;
constexpr int gib_shift = 30;

// The largest disk by total size; among equal sizes the one listed last.
std::optional<std::uint64_t> largest_disk_free_gb(const std::vector<DiskSpace>& disks) {
  const DiskSpace* largest = nullptr;
  for (const auto& disk : disks) {
    // Using >= rather than > lets a later disk of equal total replace the earlier one.
    if (largest == nullptr || disk.total_bytes >= largest->total_bytes) largest = &disk;
  }
  if (largest == nullptr) return std::nullopt;
  return largest->free_bytes >> gib_shift;
}

}  // namespace

SystemSnapshot snapshot_from(SystemInfo info) {
  SystemSnapshot snapshot;
  // The long OS version wins when present, else the short one.
  snapshot.os_version = info.long_os_version ? std::move(info.long_os_version) : std::move(info.short_os_version);
  if (!info.processor_brands.empty()) snapshot.cpu = std::move(info.processor_brands.front());
  snapshot.ram_mb = info.total_memory_bytes >> mib_shift;
  snapshot.disk_free_gb = largest_disk_free_gb(info.disks);
  return snapshot;
}

SystemSnapshot system_snapshot() { return snapshot_from(read_system_info()); }

Json diagnostics_report_body(SystemSnapshot snapshot, std::optional<std::int64_t> session_id,
                             std::optional<std::string> note) {
  Json body = Json::object();
  body["cpu"] = json_or_null(std::move(snapshot.cpu));
  body["disk_free_gb"] = json_or_null(snapshot.disk_free_gb);
  body["note"] = json_or_null(std::move(note));
  body["os_version"] = json_or_null(std::move(snapshot.os_version));
  body["ram_mb"] = json_or_null(snapshot.ram_mb);
  body["session_id"] = json_or_null(session_id);
  return body;
}

}  // namespace bv
