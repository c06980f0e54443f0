/*
 * Provides the dialog plugin: its page script sends alert and confirm through
 * window.__shell__.invoke to one message command. That command checks its arguments and opens a
 * message box on the calling window. The box's OK or Cancel answer resolves the page's promise
 * with a boolean, which alert ignores and confirm returns.
 */
#include <array>
#include <memory>

#include "shell/plugins/plugins.hpp"

namespace bv::shell {

namespace {

// alert shows the box and returns at once; confirm answers a Promise<boolean> instead of
// blocking the page's script thread.
constexpr std::string_view page_script = R"js((() => {
  const show = (message, buttons) => window.__shell__.invoke('plugin:dialog|message',
      { message: message === undefined ? '' : String(message), buttons });
  window.alert = (message) => { show(message, 'ok').catch(() => {}); };
  window.confirm = (message) => show(message, 'ok_cancel');
})();
)js";

void message(FrameworkCall call) {
  auto text = text_argument(call, "message");
  // Each argument is read only when the one before it succeeded; otherwise the earlier error is
  // passed on, so the check on buttons reports the first failure.
  auto title = text ? optional_text_argument(call, "title", call.context.identity.product_name) : text;
  auto buttons = title ? optional_text_argument(call, "buttons", "ok") : title;
  if (!buttons) return reject_with_text(*call.answer, buttons.error());
  if (*buttons != "ok" && *buttons != "ok_cancel") {
    return reject_with_text(*call.answer, "invalid args `buttons` for command `" +
                                              std::string(call.command) +
                                              "`: expected \"ok\" or \"ok_cancel\"");
  }
  // The answer channel is moved into the callback, so the call is answered only once the dialog
  // closes.
  call.window.show_message(MessageDialog{*title, *text, *buttons == "ok_cancel"},
                           [answer = call.answer](bool ok) { resolve_with(*answer, Json(ok)); });
}

constexpr std::array commands{FrameworkCommand{"plugin:dialog|message", message}};

}  // namespace

Plugin dialog_plugin() { return Plugin{"dialog", page_script, commands}; }

}  // namespace bv::shell
