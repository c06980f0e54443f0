#include <array>

#include "shell/plugins/plugins.hpp"

namespace bv::shell {

namespace {

// This shell shows no desktop notifications, so the permission is never granted and a
// page's notification reports an error event, as a denied one does in a browser.
constexpr std::string_view page_script = R"js((() => {
  const shell = window.__shell__;
  class ShellNotification extends EventTarget {
    static get permission() { return 'denied'; }
    static requestPermission(callback) {
      const asked = shell.invoke('plugin:notification|request_permission', {});
      if (typeof callback === 'function') asked.then(callback);
      return asked;
    }
    constructor(title, options = {}) {
      super();
      this.title = String(title);
      this.body = options.body === undefined ? '' : String(options.body);
      this.onclick = this.onshow = this.onclose = this.onerror = null;
      queueMicrotask(() => {
        const event = new Event('error');
        this.dispatchEvent(event);
        if (typeof this.onerror === 'function') this.onerror(event);
      });
    }
    close() {}
  }
  window.Notification = ShellNotification;
})();
)js";

void is_permission_granted(FrameworkCall call) { resolve_with(*call.answer, Json(false)); }
void request_permission(FrameworkCall call) { resolve_with(*call.answer, Json("denied")); }

constexpr std::array commands{
    FrameworkCommand{"plugin:notification|is_permission_granted", is_permission_granted},
    FrameworkCommand{"plugin:notification|request_permission", request_permission},
};

}  // namespace

Plugin notification_plugin() { return Plugin{"notification", page_script, commands}; }

}  // namespace bv::shell
