// The invoke bridge's round trip next to a bare WebKitGTK echo handler (the engine's own
// floor). Both views live in one process and take turns, one round each, so that both see
// the same machine; a round is 2000 awaited calls, the first round of each is a warm-up, and
// the median of the next 9 gives microseconds per call. Needs a display:
//   xvfb-run -a build/release/bench/bridge/bridge_bench
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "config/app_config.hpp"
#include "core/json.hpp"
#include "lib/dispatch.hpp"
#include "lib/run_app.hpp"
#include "shell/app.hpp"

namespace bv::bridge_page {
// Declared here and used only by bench_context below, which builds the shell's context from the
// asset table it returns.
const shell::AssetTable& embedded_assets();
}

namespace {

// Measured rounds per side, after one warm-up round each: a side's counter reaching
// measured_rounds + 1 means it has given the warm-up and 9 stored results.
constexpr int measured_rounds = 9;

// Injected into both views so that each times its calls with the same loop: 2000 sequential
// awaited calls, returned as microseconds per call, e.g. 50 ms in all gives 50 * 1000 / 2000 = 25.
constexpr char round_script[] = R"js(
window.benchRound = async (call) => {
  const start = performance.now();
  for (let i = 0; i < 2000; i++) await call();
  return (performance.now() - start) * 1000 / 2000;
};
)js";

// The page asks bench_next for its turn, first with last = null and then with the two results of
// its previous turn, and stops once the answer is false. sessions_poll goes through
// dispatch_command, and its rejection is swallowed so that a failing call still completes the
// round.
constexpr char shell_script[] = R"js(
addEventListener('load', async () => {
  const shell = window.__shell__;
  let last = null;
  while (await shell.invoke('bench_next', { last })) {
    last = {
      atOnce: await benchRound(() => shell.invoke('bench_echo', {})),
      dispatched: await benchRound(() => shell.invoke('sessions_poll', {}).catch(() => {})),
    };
  }
});
)js";

// The same turn protocol over WebKit's message handlers: next gets the previous result as JSON
// text ("null" the first time) and its reply decides whether another round runs.
constexpr char bare_script[] = R"js(
addEventListener('load', async () => {
  const handlers = window.webkit.messageHandlers;
  let last = null;
  while (await handlers.next.postMessage(JSON.stringify(last))) {
    last = await benchRound(() => handlers.echo.postMessage('{}'));
  }
});
)js";

// Takes its own copy to sort; for an odd count it is the middle value (9 values give index 4), for
// an even count the upper middle, and 0 when empty.
double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values.empty() ? 0 : values[values.size() / 2];
}

// Whose round is next, and each side's call waiting for its turn.
struct Turns {
  // The bare side holds the turn first; releasing a side hands the turn to the other.
  bool bare_next = true;
  // Results received since the page's first (null) request; the first result is the warm-up and is
  // not stored.
  int bare_rounds = 0;
  int shell_rounds = 0;
  // The bare page's pending next call, referenced until advance answers it; nullptr while that
  // page runs its round.
  WebKitScriptMessageReply* bare_waiting = nullptr;
  // The JavaScript context of that call, needed to create the boolean answer; replaced on each
  // next call.
  JSCContext* bare_js = nullptr;
  // The shell page's pending bench_next answer; empty while that page runs its round.
  std::shared_ptr<bv::shell::AnswerChannel> shell_waiting;
  // Microseconds per call of the stored rounds: bare from the bare view, at_once and dispatched
  // from the shell view's two results.
  std::vector<double> bare, at_once, dispatched;
};
// Global because the WebKit signal handlers get no user data and bench_handler is a plain
// function.
Turns turns;

void advance() {
  // True while either side has given at most measured_rounds results, so a side that is done keeps
  // being answered true until the other catches up.
  const bool more = turns.bare_rounds <= measured_rounds || turns.shell_rounds <= measured_rounds;
  // Both pages must be waiting, so that each pending call receives its false answer before the
  // main loop stops.
  const bool finished = !more && turns.bare_waiting != nullptr && turns.shell_waiting;
  if (turns.bare_waiting != nullptr && (turns.bare_next || finished)) {
    JSCValue* go = jsc_value_new_boolean(turns.bare_js, more ? TRUE : FALSE);
    webkit_script_message_reply_return_value(turns.bare_waiting, go);
    g_object_unref(go);
    // Clearing the pointer before the unref lets the next bare_next call see that no reply is
    // pending.
    webkit_script_message_reply_unref(std::exchange(turns.bare_waiting, nullptr));
    turns.bare_next = false;
  }
  if (turns.shell_waiting && (!turns.bare_next || finished)) {
    // The page reads this JSON text as its loop condition.
    std::exchange(turns.shell_waiting, nullptr)->resolve(more ? "true" : "false");
    turns.bare_next = true;
  }
  if (finished) gtk_main_quit();
}

// Records the bare page's result and parks its reply until advance gives it the turn.
gboolean bare_next(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  gchar* text = jsc_value_to_string(value);
  const bv::Json last = bv::Json::parse(text);
  g_free(text);
  // For example, the first result finds the counter at 0, raises it to 1 and is dropped as the
  // warm-up; the second finds 1 and is stored.
  if (!last.is_null() && turns.bare_rounds++ > 0) turns.bare.push_back(last.get<double>());
  // A null result marks a page's first call, which restarts the count.
  if (last.is_null()) turns.bare_rounds = 0;
  // Referenced because the reply is answered later, from advance, possibly during another
  // callback.
  turns.bare_waiting = webkit_script_message_reply_ref(reply);
  if (turns.bare_js != nullptr) g_object_unref(turns.bare_js);
  turns.bare_js = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
  advance();
  // TRUE tells WebKit this handler takes charge of the reply.
  return TRUE;
}

// Returns the argument itself, the least a handler can do per call.
gboolean echo(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  webkit_script_message_reply_return_value(reply, value);
  return TRUE;
}

// bench_echo is answered on the spot; bench_next records results and waits for its turn; every
// other command, such as sessions_poll, goes to the product's dispatch_command.
bool bench_handler(bv::shell::InvokeRequest request) {
  if (request.command == "bench_echo") {
    request.answer->resolve("null");
    return true;
  }
  if (request.command == "bench_next") {
    const bv::Json& last = request.args["last"];
    // Same warm-up rule as bare_next: the first result after the null call is dropped.
    if (!last.is_null() && turns.shell_rounds++ > 0) {
      turns.at_once.push_back(last["atOnce"].get<double>());
      turns.dispatched.push_back(last["dispatched"].get<double>());
    }
    turns.shell_waiting = std::move(request.answer);
    advance();
    return true;
  }
  return bv::dispatch_command(std::move(request));
}

// Both scripts run at document start, so benchRound exists before the load handler calls it.
void open_bare_window() {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  for (const char* source : {round_script, bare_script}) {
    WebKitUserScript* script = webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  // The signal detail names must match the handler names registered below, or the pages'
  // postMessage calls reach no handler.
  g_signal_connect(content, "script-message-with-reply-received::echo", G_CALLBACK(echo), nullptr);
  g_signal_connect(content, "script-message-with-reply-received::next", G_CALLBACK(bare_next), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "echo", nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "next", nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 480, 720);
  // A web context of its own, like the shell's view, rather than the shared default one.
  WebKitWebContext* web = webkit_web_context_new();
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web, "user-content-manager", content, nullptr));
  // The same compositing as the shell's view, so that only the bridges differ.
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><p>bare</p>", "http://localhost/");
}

bv::shell::Context bench_context() { return bv::build_context(bv::bridge_page::embedded_assets()); }

}  // namespace

int main() {
  bv::shell::Builder builder = bv::assemble_application();
  builder.plugin(bv::shell::Plugin{"round", round_script, {}});
  builder.plugin(bv::shell::Plugin{"bench", shell_script, {}});
  builder.invoke_handler(bench_handler);
  // An empty result is taken to mean no display is available.
  auto app = bv::shell::build_application(std::move(builder), bv::build_context_on_startup_thread(bench_context));
  if (!app) {
    std::fputs("bridge_bench: needs a display\n", stderr);
    return 1;
  }
  open_bare_window();
  (*app)->run();

  const double bare = median(turns.bare);
  const double at_once = median(turns.at_once);
  const double dispatched = median(turns.dispatched);
  std::printf("invoke round trip, median of %d alternating rounds x 2000 awaited calls (microseconds per call)\n",
              measured_rounds);
  std::printf("  bare WebKitGTK echo handler                        %8.1f\n", bare);
  // Each ratio is against the bare median; at_once / bare of 1.15 means the bridge adds 15 % per
  // call.
  std::printf("  shell bridge, command answered at once             %8.1f   ratio %.3f (target <= 1.15)\n", at_once,
              at_once / bare);
  std::printf("  dispatch_command, argument failure on a worker     %8.1f   ratio %.3f\n", dispatched,
              dispatched / bare);
  return 0;
}
