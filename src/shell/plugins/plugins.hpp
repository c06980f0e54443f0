#pragma once

#include "shell/framework.hpp"

namespace bv::shell {

// Native message boxes; its page script turns alert and confirm into them.
[[nodiscard]] Plugin dialog_plugin();
// File access limited by the context's file-system scope.
[[nodiscard]] Plugin fs_plugin();
// Desktop notifications; its page script stands in for the page's Notification interface.
[[nodiscard]] Plugin notification_plugin();

}  // namespace bv::shell
