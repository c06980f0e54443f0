/*
 * Grants a non-empty command only when a table entry matches its exact name, the caller's origin,
 * and the window label, either by "*" or by equality.
 */
#include "shell/permissions.hpp"

#include <algorithm>

namespace bv::shell {

bool window_matches(std::string_view pattern, std::string_view label) {
  return pattern == "*" || pattern == label;
}

bool permits(PermissionTable table, std::string_view command, std::string_view window_label,
             Origin origin) {
  return !command.empty() && std::ranges::any_of(table, [&](const PermissionEntry& entry) {
    return entry.command == command && entry.origin == origin &&
           window_matches(entry.window, window_label);
  });
}

}  // namespace bv::shell
