/*
 * Checks the table that permission_table builds. It verifies how many entries each area has, that
 * every entry is bound to the main window and the local origin, and that no command name appears
 * twice. It also checks that window and file-system entries only read or create, and that permits
 * matches the command, window and origin exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "config/app_config.hpp"
#include "shell/permissions.hpp"

namespace bv::shell {
namespace {

// Returns the text after the first '|', so "core:window|title" gives "title". When there is no
// '|', find returns npos, npos + 1 wraps to 0, and the whole name comes back.
std::string_view operation(std::string_view command) { return command.substr(command.find('|') + 1); }

TEST(PermissionTable, HoldsTheDefaultSetsOfEachArea) {
  const PermissionTable table = permission_table();
  // The twelve counts below add up to 8+4+5+22+8+1+12+4+28+3+9+16 = 120, so every entry falls in
  // one of the listed areas.
  EXPECT_EQ(table.size(), 120U);
  const std::pair<PermissionArea, std::ptrdiff_t> counts[] = {
      {PermissionArea::app, 8},   {PermissionArea::event, 4},     {PermissionArea::image, 5},
      {PermissionArea::menu, 22}, {PermissionArea::path, 8},      {PermissionArea::resources, 1},
      {PermissionArea::tray, 12}, {PermissionArea::webview, 4},   {PermissionArea::window, 28},
      {PermissionArea::dialog, 3}, {PermissionArea::fs, 9},       {PermissionArea::notification, 16},
  };
  for (auto [area, count] : counts) {
    EXPECT_EQ(std::ranges::count(table, area, &PermissionEntry::area), count) << static_cast<int>(area);
  }
  std::set<std::string_view> distinct;
  for (const auto& entry : table) {
    EXPECT_EQ(entry.window, "main");
    EXPECT_EQ(entry.origin, Origin::local);
    // Entries with an empty command only carry a file-system scope, so they are left out of the
    // name checks.
    if (!entry.command.empty()) {
      EXPECT_TRUE(is_framework_command(entry.command)) << entry.command;
      EXPECT_TRUE(distinct.insert(entry.command).second) << "twice: " << entry.command;
    }
  }
}

TEST(PermissionTable, WindowEntriesOnlyQueryOrToggleMaximized) {
  const std::set<std::string_view> queries = {
      "list", "scale_factor", "inner_position", "outer_position", "inner_size", "outer_size", "title", "theme",
      "current_monitor", "primary_monitor", "monitor_from_point", "available_monitors", "cursor_position"};
  for (const auto& entry : permission_table()) {
    if (entry.area != PermissionArea::window) continue;
    const auto op = operation(entry.command);
    // Any window operation that sets, hides or closes something would fail here; only queries, is_
    // predicates and toggle_maximize pass.
    EXPECT_TRUE(op.starts_with("is_") || queries.contains(op) || op == "toggle_maximize") << entry.command;
  }
  for (const char* changing : {"core:window|set_title", "core:window|set_size", "core:window|set_position",
                               "core:window|hide", "core:window|close", "core:window|destroy",
                               "core:window|create", "core:webview|create_webview_window"}) {
    EXPECT_FALSE(permits(permission_table(), changing, "main", Origin::local)) << changing;
  }
}

TEST(PermissionTable, FileSystemEntriesOnlyReadOrCreateAFolder) {
  std::size_t scope_only = 0;
  for (const auto& entry : permission_table()) {
    if (entry.area != PermissionArea::fs) continue;
    if (entry.command.empty()) {
      EXPECT_FALSE(entry.scope.empty());
      ++scope_only;
      continue;
    }
    const auto op = operation(entry.command);
    EXPECT_TRUE(op == "exists" || op == "mkdir" || op == "read_dir" || op.starts_with("read_")) << entry.command;
  }
  // Exactly two fs entries are scope-only. An empty command name must not match them, which the
  // next line checks.
  EXPECT_EQ(scope_only, 2U);
  EXPECT_FALSE(permits(permission_table(), "", "main", Origin::local));
}

TEST(PermissionCheck, MatchesCommandWindowAndOrigin) {
  const PermissionTable table = permission_table();
  EXPECT_TRUE(permits(table, "core:window|title", "main", Origin::local));
  EXPECT_FALSE(permits(table, "core:window|title", "other", Origin::local));
  EXPECT_FALSE(permits(table, "core:window|title", "main", Origin::remote));
  // A name is matched in full: the prefix "titl" is not allowed.
  EXPECT_FALSE(permits(table, "core:window|titl", "main", Origin::local));
  // An application command such as auth_bootstrap is not in the table, because the table only
  // lists framework commands.
  EXPECT_FALSE(permits(table, "auth_bootstrap", "main", Origin::local));
}

}  // namespace
}  // namespace bv::shell
