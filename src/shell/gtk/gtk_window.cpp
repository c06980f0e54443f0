/*
 * Implements the Window interface over a GTK top-level window. The constructor applies the
 * configured title, default and minimum size, resizability, decorations and icon. The query
 * methods read GTK or the underlying GDK window on each call rather than caching state.
 * show_message shows a modal GTK message box and reports through a one-shot callback whether OK
 * was chosen. In automation builds, once a view has been set, it instead runs the engine's own
 * alert or confirm in that view so that WebDriver can answer it.
 */
#include "shell/gtk/gtk_window.hpp"

#include <memory>
#include <utility>

#include "core/json.hpp"

namespace bv::shell {

namespace {

void set_icon(GtkWindow* window, const WindowIcon& icon) {
  // An icon whose byte count is not width × height × 4 is skipped without error; a 32×32 icon, for
  // example, needs exactly 4096 bytes.
  if (icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4) return;
  // The pixels are static; the pixbuf only borrows them.
  g_autoptr(GdkPixbuf) pixbuf = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                               icon.height, icon.width * 4, nullptr, nullptr);
  gtk_window_set_icon(window, pixbuf);
}

GdkWindowState gdk_state(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  // Before the widget is realised there is no GDK window, and every state flag then reads as
  // clear.
  return native == nullptr ? GdkWindowState{} : gdk_window_get_state(native);
}

}  // namespace

GtkShellWindow::GtkShellWindow(const WindowConfig& config, const WindowIcon& icon)
    : label_(config.label), window_(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL))) {
  gtk_window_set_title(window_, std::string(config.title).c_str());
  gtk_window_set_default_size(window_, config.size.width, config.size.height);
  GdkGeometry limits{};
  limits.min_width = config.min_size.width;
  limits.min_height = config.min_size.height;
  gtk_window_set_geometry_hints(window_, nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window_, config.resizable ? TRUE : FALSE);
  gtk_window_set_decorated(window_, config.decorations ? TRUE : FALSE);
  set_icon(window_, icon);
}

std::string GtkShellWindow::title() const {
  const char* title = gtk_window_get_title(window_);
  // An unset title reads as the empty string.
  return title == nullptr ? "" : title;
}

LogicalSize GtkShellWindow::inner_size() const {
  LogicalSize size;
  gtk_window_get_size(window_, &size.width, &size.height);
  return size;
}

LogicalSize GtkShellWindow::outer_size() const {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window_));
  // Without a GDK window the frame is unknown, so the outer size falls back to the inner size.
  if (native == nullptr) return inner_size();
  GdkRectangle frame{};
  gdk_window_get_frame_extents(native, &frame);
  return {frame.width, frame.height};
}

// GTK reports an integer factor (1, 2, ...), so a fractional desktop scale is never returned here.
double GtkShellWindow::scale_factor() const { return gtk_widget_get_scale_factor(GTK_WIDGET(window_)); }

WindowState GtkShellWindow::state() const {
  const GdkWindowState flags = gdk_state(window_);
  return WindowState{
      .maximized = (flags & GDK_WINDOW_STATE_MAXIMIZED) != 0,
      .minimized = (flags & GDK_WINDOW_STATE_ICONIFIED) != 0,
      .fullscreen = (flags & GDK_WINDOW_STATE_FULLSCREEN) != 0,
      .focused = gtk_window_is_active(window_) != FALSE,
      .visible = gtk_widget_get_visible(GTK_WIDGET(window_)) != FALSE,
      .decorated = gtk_window_get_decorated(window_) != FALSE,
      .resizable = gtk_window_get_resizable(window_) != FALSE,
  };
}

void GtkShellWindow::toggle_maximize() {
  // Decided from the GDK maximized flag at this moment; an unrealised window reads as not
  // maximized and so gets maximized.
  if (state().maximized) {
    gtk_window_unmaximize(window_);
  } else {
    gtk_window_maximize(window_);
  }
}

using Done = std::move_only_function<void(bool)>;

#ifdef BV_AUTOMATION
namespace {

// WebDriver answers only the engine's own prompts: the automation variant shows the box as
// the engine's alert or confirm, run in a world of its own where the page has not replaced them.
void ask_the_engine(WebKitWebView* view, const MessageDialog& dialog, Done done) {
  // With ask, the script is confirm(message); otherwise it is (alert(message), true). Both yield a
  // boolean: the confirm answer, or true after the alert closes. JSON encoding turns the message
  // into a quoted, escaped JS string literal.
  const std::string script =
      std::string(dialog.ask ? "confirm(" : "(alert(") + Json(dialog.message).dump() + (dialog.ask ? ")" : "), true)");
  auto finished = +[](GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Done> callback(static_cast<Done*>(data));
    g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
    // A failed evaluation or a missing result reports false.
    const bool ok = value != nullptr && jsc_value_to_boolean(value);
    (*callback)(ok);
  };
  // The script runs in the world named "automation", so a page that redefined alert or confirm
  // does not affect it. The callback is boxed on the heap and freed inside finished.
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, "automation", nullptr, nullptr, finished,
                                      new Done(std::move(done)));
}

}  // namespace
#endif

void GtkShellWindow::show_message(MessageDialog dialog, Done done) {
#ifdef BV_AUTOMATION
  // Applies only once a view has been given through show_view; before that, the GTK box is used
  // even in automation builds.
  if (view_ != nullptr) return ask_the_engine(view_, dialog, std::move(done));
#endif
  GtkWidget* box = gtk_message_dialog_new(
      window_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      dialog.ask ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO, dialog.ask ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK,
      "%s", dialog.message.c_str());
  gtk_window_set_title(GTK_WINDOW(box), dialog.title.c_str());
  auto on_response = +[](GtkDialog* self, gint response, gpointer data) {
    std::unique_ptr<Done> callback(static_cast<Done*>(data));
    // The dialog is destroyed before the callback runs. Only GTK_RESPONSE_OK counts as yes, so
    // Cancel or closing the box reports false.
    gtk_widget_destroy(GTK_WIDGET(self));
    (*callback)(response == GTK_RESPONSE_OK);
  };
  // The heap-held callback is released in on_response.
  g_signal_connect(box, "response", G_CALLBACK(on_response), new Done(std::move(done)));
  gtk_widget_show(box);
}

}  // namespace bv::shell
