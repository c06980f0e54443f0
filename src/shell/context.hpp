#pragma once

#include <span>
#include <string_view>

#include "shell/asset_table.hpp"
#include "shell/fs_scope.hpp"
#include "shell/permissions.hpp"

namespace bv::shell {

struct Identity {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;  // reverse-domain; also names the web view's data folder
};

struct PackageInfo {
  std::string_view name;
  std::string_view version;
  std::span<const std::string_view> authors;
  std::string_view description;
  std::string_view package_name;
};

struct LogicalSize {
  int width = 0;
  int height = 0;
};

// The options of one window that differ from the framework's defaults, plus the web-view
// settings the shell chooses for every window.
struct WindowConfig {
  std::string_view label;
  std::string_view page;  // asset path the window opens
  std::string_view title;
  LogicalSize size;
  LogicalSize min_size;
  bool resizable = true;
  bool decorations = true;
  bool drag_drop = true;
  bool devtools = false;
  bool hardware_acceleration = false;
};

// 8-bit RGBA, row by row from the top.
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::span<const unsigned char> rgba;
};

// Everything the framework needs to create the application, fixed at build time.
struct Context {
  Identity identity;
  PackageInfo package;
  WindowConfig window;
  PermissionTable permissions;
  FsScope fs_scope;
  WindowIcon icon;
  AssetTable assets;
};

}  // namespace bv::shell
