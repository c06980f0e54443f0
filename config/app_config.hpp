#pragma once

#include "shell/context.hpp"

namespace bv {

// The whole compiled-in configuration as the framework's application context.
[[nodiscard]] shell::Context build_context(const shell::AssetTable& assets);

// The framework and plugin commands the pages of window "main" may call.
[[nodiscard]] shell::PermissionTable permission_table();

// The default window icon, decoded at build time from icons/icon.ico.
[[nodiscard]] shell::WindowIcon window_icon();

}  // namespace bv
