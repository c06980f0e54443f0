// The reference of the start-up benchmarks: a bare WebKitGTK window of the launcher's size
// showing a one-line page, with the engine's defaults but for the hardware acceleration
// policy, which must match the launcher's side. Prints the stamps of milestones.hpp.
//   bare_window [--gpu]   (--gpu: hardware acceleration always; else never)
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>

#include "milestones.hpp"

namespace {

constexpr char page[] =
    "<!doctype html><html lang=\"cs\"><head><meta charset=\"utf-8\"><title>Dovareze Redevor</title></head>"
    "<body style=\"background:#0c0c0c;color:#f0f0f0;font-family:sans-serif\"><p>Dovareze Redevor</p></body></html>";

gboolean on_report(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply*, gpointer) {
  gchar* text = jsc_value_to_string(value);
  print_lines(text);
  g_free(text);
  return FALSE;  // no reply: the page's promise gets undefined
}

}  // namespace

int main(int argc, char** argv) {
  print_stamp("main");
  const bool gpu = argc > 1 && std::strcmp(argv[1], "--gpu") == 0;
  gtk_init(nullptr, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string probe = milestones_script("(text) => window.webkit.messageHandlers.report.postMessage(text)");
  WebKitUserScript* script = webkit_user_script_new(probe.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_signal_connect(content, "script-message-with-reply-received::report", G_CALLBACK(on_report), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "report", nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 480, 720);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_hardware_acceleration_policy(
      settings, gpu ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page, "http://localhost/");
  gtk_main();
  return 0;
}
