#pragma once

#include <span>
#include <string_view>

namespace bv::shell {

// The framework's nine core areas and the three plugins that hold commands a page may call.
enum class PermissionArea {
  app, event, image, menu, path, resources, tray, webview, window,  // core
  dialog, fs, notification,                                         // plugins
};

// Where the calling page comes from: the application's own protocol, or anywhere else.
enum class Origin { local, remote };

// One allowed framework or plugin command. An entry with an empty command only names a
// scope and allows no operation.
struct PermissionEntry {
  PermissionArea area;
  std::string_view command;  // "core:window|title", "plugin:dialog|message"
  std::string_view scope;
  std::string_view window = "main";  // window label pattern
  Origin origin = Origin::local;
};

using PermissionTable = std::span<const PermissionEntry>;

// Framework and plugin commands carry a "|" between their namespace and operation; the
// application's own commands never do, so the two kinds cannot collide.
[[nodiscard]] constexpr bool is_framework_command(std::string_view command) {
  return command.find('|') != std::string_view::npos;
}

// "*" matches any label; otherwise the label must be equal.
[[nodiscard]] bool window_matches(std::string_view pattern, std::string_view label);

[[nodiscard]] bool permits(PermissionTable table, std::string_view command,
                           std::string_view window_label, Origin origin);

}  // namespace bv::shell
