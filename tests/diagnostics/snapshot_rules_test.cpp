/*
 * Checks how snapshot_from reduces SystemInfo to the four reported values and how
 * diagnostics_report_body writes them. The cases pin each rule. The long OS version wins over the
 * short one even when empty, and the first processor brand is used. Memory becomes whole
 * mebibytes. The free space of the largest disk becomes whole gibibytes, and the later disk wins a
 * tie in size. The report body writes its members in sorted key order, with null for absent
 * values.
 */
#include <gtest/gtest.h>

#include "services/diagnostics/diagnostics_report.hpp"

namespace bv {
namespace {

constexpr std::uint64_t gib = 1ull << 30;
constexpr std::uint64_t mib = 1ull << 20;

SystemInfo typical_machine() {
  // 8 GiB of memory gives 8192, and 40 GiB free on the only disk gives 40.
  return SystemInfo{"Debian GNU/Linux 12 (bookworm)", "Linux 6.1.0", {"Brand A", "Brand A"}, 8 * gib,
                    {{100 * gib, 40 * gib}}};
}

struct SnapshotCase {
  const char* name;
  SystemInfo info;
  SystemSnapshot expected;
};

// gtest prints a parameter through PrintTo, so a failing case shows its name.
void PrintTo(const SnapshotCase& c, std::ostream* out) { *out << c.name; }

}  // namespace

// This sits outside the unnamed namespace so that argument-dependent lookup finds it in bv, next
// to SystemSnapshot. It prints the report body without a session or note.
void PrintTo(const SystemSnapshot& s, std::ostream* out) {
  *out << to_compact_json(diagnostics_report_body(s, std::nullopt, std::nullopt));
}

namespace {

class SnapshotRules : public testing::TestWithParam<SnapshotCase> {};

TEST_P(SnapshotRules, FollowTheReportRules) {
  EXPECT_EQ(snapshot_from(GetParam().info), GetParam().expected);
}

// Starts from the typical machine and applies one change, so each case differs from it in a single
// field.
SystemInfo with(auto change) {
  SystemInfo info = typical_machine();
  change(info);
  return info;
}

// Values are rounded down: gib - 1 bytes free reports 0, and 3.5 MiB of memory reports 3. Zero
// memory stays 0 rather than null, while no disk or no processor gives null.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotRules,
    testing::Values(
        SnapshotCase{"typical", typical_machine(), {"Debian GNU/Linux 12 (bookworm)", "Brand A", 8192, 40}},
        SnapshotCase{"no_disk_gives_null", with([](SystemInfo& i) { i.disks.clear(); }),
                     {"Debian GNU/Linux 12 (bookworm)", "Brand A", 8192, std::nullopt}},
        SnapshotCase{"equal_sizes_take_the_later",
                     with([](SystemInfo& i) { i.disks = {{100 * gib, 90 * gib}, {100 * gib, 3 * gib}}; }),
                     {"Debian GNU/Linux 12 (bookworm)", "Brand A", 8192, 3}},
        SnapshotCase{"largest_stays_before_smaller",
                     with([](SystemInfo& i) {
                       // The 500 GiB disk is the largest though it sits in the middle, so its 7
                       // GiB free is reported.
                       i.disks = {{10 * gib, 9 * gib}, {500 * gib, 7 * gib}, {20 * gib, 19 * gib}};
                     }),
                     {"Debian GNU/Linux 12 (bookworm)", "Brand A", 8192, 7}},
        SnapshotCase{"under_one_gib_free_gives_zero",
                     with([](SystemInfo& i) { i.disks = {{100 * gib, gib - 1}}; }),
                     {"Debian GNU/Linux 12 (bookworm)", "Brand A", 8192, 0}},
        SnapshotCase{"failed_memory_gives_zero", with([](SystemInfo& i) { i.total_memory_bytes = 0; }),
                     {"Debian GNU/Linux 12 (bookworm)", "Brand A", 0, 40}},
        SnapshotCase{"memory_fraction_dropped",
                     with([](SystemInfo& i) { i.total_memory_bytes = 3 * mib + mib / 2; }),
                     {"Debian GNU/Linux 12 (bookworm)", "Brand A", 3, 40}},
        SnapshotCase{"empty_brand_stays_empty", with([](SystemInfo& i) { i.processor_brands = {""}; }),
                     {"Debian GNU/Linux 12 (bookworm)", "", 8192, 40}},
        SnapshotCase{"first_processor_counts",
                     with([](SystemInfo& i) { i.processor_brands = {"First", "Second"}; }),
                     {"Debian GNU/Linux 12 (bookworm)", "First", 8192, 40}},
        SnapshotCase{"no_processor_gives_null", with([](SystemInfo& i) { i.processor_brands.clear(); }),
                     {"Debian GNU/Linux 12 (bookworm)", std::nullopt, 8192, 40}},
        SnapshotCase{"no_long_version_takes_short",
                     with([](SystemInfo& i) { i.long_os_version.reset(); }),
                     {"Linux 6.1.0", "Brand A", 8192, 40}},
        SnapshotCase{"empty_long_version_still_counts",
                     with([](SystemInfo& i) { i.long_os_version = ""; }), {"", "Brand A", 8192, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

// Members come out in alphabetical key order, and ram_mb is written as 0 rather than null.
TEST(DiagnosticsReportBody, WritesSixSortedMembersWithNulls) {
  SystemSnapshot bare{std::nullopt, std::nullopt, 0, std::nullopt};
  EXPECT_EQ(to_compact_json(diagnostics_report_body(bare, std::nullopt, std::nullopt)),
            R"({"cpu":null,"disk_free_gb":null,"note":null,"os_version":null,"ram_mb":0,"session_id":null})");

  SystemSnapshot full{"Windows 11 Pro", "", 16384, 0};
  // -9223372036854775807 - 1 spells INT64_MIN without an out-of-range literal; the note keeps its
  // surrounding blanks.
  EXPECT_EQ(to_compact_json(diagnostics_report_body(full, -9223372036854775807 - 1, " pozn\u00e1mka ")),
            R"({"cpu":"","disk_free_gb":0,"note":" poznámka ","os_version":"Windows 11 Pro",)"
            R"("ram_mb":16384,"session_id":-9223372036854775808})");
}

}  // namespace
}  // namespace bv
