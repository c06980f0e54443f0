// The real window under a display: the page served from the asset table, the bridge and its
// refusals, the dialogs, the window's title and sizes. Runs under xvfb-run (ctest label gui).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "config/app_config.hpp"
#include "core/json.hpp"
#include "lib/dispatch.hpp"
#include "lib/run_app.hpp"
#include "shell/app.hpp"
#include "shell/plugins/plugins.hpp"
namespace bv::gui_page {
// The asset table the product's page is served from; the suite passes it to build_context.
const shell::AssetTable& embedded_assets();
}

namespace bv {
namespace {

// Holds the arguments of the page's test_report call. It stays empty if the page never reported,
// which is why each test first asserts that it has a value.
std::optional<Json> report;
int dialogs_answered = 0;

// Answers three test commands itself and returns true for each; every other name goes to the real
// dispatch_command, whose result it returns. test_report also quits the GTK main loop, which ends
// run() in SetUpTestSuite so the tests can read the report.
bool test_handler(shell::InvokeRequest request) {
  if (request.command == "test_echo") {
    request.answer->resolve(to_compact_json(request.args));
    return true;
  }
  if (request.command == "test_fail") {
    // The rejection is the JSON of an HTTP 503 AppError; the page is expected to see it as the
    // commandError object checked below.
    request.answer->reject(to_compact_json(error_to_json(AppError::Http{503, "HTTP 503"})));
    return true;
  }
  if (request.command == "test_report") {
    report = std::move(request.args);
    request.answer->resolve("null");
    gtk_main_quit();
    return true;
  }
  return dispatch_command(std::move(request));
}

// Returns the last visible toplevel that is not a dialog, or nullptr when there is none. The list
// belongs to the caller, but its windows do not, so only the list is freed.
GtkWindow* main_window() {
  GtkWindow* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    auto* window = GTK_WINDOW(item->data);
    if (!GTK_IS_DIALOG(window) && gtk_widget_get_visible(GTK_WIDGET(window))) found = window;
  }
  g_list_free(windows);
  return found;
}

// Plays the user: presses OK on every message box that appears.
gboolean press_ok(gpointer) {
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
      ++dialogs_answered;
      gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_OK);
    }
  }
  g_list_free(windows);
  // Returning G_SOURCE_CONTINUE keeps the 50 ms timer running, so every later dialog gets answered
  // too.
  return G_SOURCE_CONTINUE;
}

// A time limit on the run: if the page never reports, the loop still quits, and the tests fail on
// the missing report instead of hanging.
gboolean give_up(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

// Fifty rounds of draining pending events with a 10 ms sleep between them, so at least half a
// second passes. This gives the window manager's reply to a resize time to reach GDK before the
// size is read.
void settle_events() {
  for (int i = 0; i < 50; ++i) {
    while (gtk_events_pending()) gtk_main_iteration();
    g_usleep(10000);
  }
}

// The title as the window manager reads it from the X server.
std::string x_title(GtkWindow* window) {
  guchar* data = nullptr;
  gint length = 0;
  const gboolean found = gdk_property_get(gtk_widget_get_window(GTK_WIDGET(window)), gdk_atom_intern("_NET_WM_NAME", FALSE),
                                          gdk_atom_intern("UTF8_STRING", FALSE), 0, 1024, FALSE, nullptr, nullptr,
                                          &length, &data);
  // data stays null when the property is missing, and g_free accepts null, so both outcomes reach
  // the free below.
  std::string title = found ? std::string(reinterpret_cast<char*>(data), length) : "";
  g_free(data);
  return title;
}

// The position that gdk_window_get_geometry also reports is read into x and y and then dropped.
shell::LogicalSize x_size(GtkWindow* window) {
  gint x = 0;
  gint y = 0;
  shell::LogicalSize size;
  gdk_window_get_geometry(gtk_widget_get_window(GTK_WIDGET(window)), &x, &y, &size.width, &size.height);
  return size;
}

class RealWindow : public ::testing::Test {
 protected:
  // Builds the application once for the whole suite and runs it until the page reports or the 30 s
  // limit quits the loop. Every test only examines what that one run left behind.
  static void SetUpTestSuite() {
    // The web view keeps its data below these; a test must not touch the user's.
    static const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                              ("bv-gui-" + std::to_string(getpid()));
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    shell::Builder builder = assemble_application();
    // Replaces the handler, so the page's test_ commands are answered here, while all other
    // commands still reach the real dispatcher.
    builder.invoke_handler(test_handler);
    auto built = shell::build_application(std::move(builder), build_context(gui_page::embedded_assets()));
    ASSERT_TRUE(built.has_value());
    // Both timers must be added before run(), because run() blocks in the main loop until
    // gtk_main_quit.
    g_timeout_add(50, press_ok, nullptr);
    g_timeout_add_seconds(30, give_up, nullptr);
    (*built)->run();
    // The application moves into a raw pointer that is never deleted, so its window is still there
    // for the size and title test after run() has returned.
    app = std::move(*built).release();
  }

  static shell::Application* app;
};

shell::Application* RealWindow::app = nullptr;

TEST_F(RealWindow, ThePageCallsCommandsThroughTheBridge) {
  ASSERT_TRUE(report.has_value()) << "the page never reported";
  const Json& r = *report;
  ASSERT_FALSE(r.contains("failed")) << r.dump();
  // test_echo gives back its arguments unchanged, so a number and a non-ASCII letter have made the
  // trip from the page to the shell and back.
  EXPECT_EQ(r["value"], (Json{{"resolved", true}, {"value", {{"n", 7}, {"text", "č"}}}}));
  // A command's own failure is the CommandError object itself, not a text.
  EXPECT_EQ(r["commandError"],
            (Json{{"resolved", false}, {"value", {{"key", "http"}, {"message", "HTTP 503"}, {"status", 503}}}}));
  // auth_me without a session, through the real dispatcher.
  EXPECT_EQ(r["dispatched"]["resolved"], false);
  EXPECT_TRUE(r["dispatched"]["value"]["key"].is_string()) << r["dispatched"].dump();
  EXPECT_TRUE(r["dispatched"]["value"]["message"].is_string()) << r["dispatched"].dump();
  EXPECT_EQ(r["unknown"], (Json{{"resolved", false}, {"value", shell::unknown_command_message("no_such_command")}}));
  // Window-changing and file commands are refused, each with a text rather than a resolved value.
  for (const char* refused : {"setTitle", "close", "readFile"}) {
    EXPECT_EQ(r[refused]["resolved"], false) << refused;
    EXPECT_TRUE(r[refused]["value"].is_string()) << refused;
  }
  EXPECT_EQ(r["title"], (Json{{"resolved", true}, {"value", "Dovareze Redevor"}}));
  EXPECT_EQ(r["appName"], (Json{{"resolved", true}, {"value", "Dovareze Redevor"}}));
}

TEST_F(RealWindow, PagesComeFromTheAssetTable) {
  ASSERT_TRUE(report.has_value());
  const Json& r = *report;
  EXPECT_EQ(r["marker"], (Json{{"type", "application/json"}, {"body", {{"version", "1765870000000"}}}}));
  EXPECT_EQ(r["encoded"], "application/json") << "the request path is percent-decoded once";
  EXPECT_EQ(r["route"], (Json{{"type", "text/html; charset=utf-8"}, {"isHost", true}}));
  EXPECT_EQ(r["pushed"], "/catalog/x");
}

TEST_F(RealWindow, AlertAndConfirmUseNativeDialogsWithoutBlocking) {
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ((*report)["alertReturned"], true);
  EXPECT_EQ((*report)["confirmIsPromise"], true);
  EXPECT_EQ((*report)["confirm"], true);
  // The alert and the confirm are each closed by press_ok, which gives two answered dialogs.
  EXPECT_EQ(dialogs_answered, 2);
  EXPECT_EQ((*report)["notification"], "denied");
}

TEST_F(RealWindow, NothingButTheOwnPagesCanCall) {
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ((*report)["otherOriginFrame"], (Json{{"loaded", false}}));
  EXPECT_EQ((*report)["withoutKey"], "0\"invoke refused: the caller is not the application's page\"");
}

TEST_F(RealWindow, TheWindowHasItsTitleAndSizesAndKeepsItsMinimum) {
  GtkWindow* window = main_window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(x_title(window), "Dovareze Redevor");
  EXPECT_EQ(x_size(window).width, 480);
  EXPECT_EQ(x_size(window).height, 720);
  EXPECT_TRUE(gtk_window_get_resizable(window));
  EXPECT_TRUE(gtk_window_get_decorated(window));
  EXPECT_NE(gtk_window_get_icon(window), nullptr);

  // Asks for a size below the minimum; the window is expected to stop at 380 by 560.
  gtk_window_resize(window, 100, 100);
  settle_events();
  EXPECT_EQ(x_size(window).width, 380);
  EXPECT_EQ(x_size(window).height, 560);
  // A size far above the starting one is accepted, because no maximum is set.
  gtk_window_resize(window, 1600, 1200);
  settle_events();
  EXPECT_EQ(x_size(window).width, 1600) << "no maximum size";
}

}  // namespace
}  // namespace bv
