// The GTK 3 + WebKitGTK backend of the shell: one window per configuration, its web view,
// the application protocol, and the invoke bridge.
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "shell/app.hpp"
#include "shell/gtk/gtk_window.hpp"
#include "shell/router.hpp"

namespace bv::shell {

namespace {

constexpr char scheme[] = "app";
constexpr char origin[] = "app://localhost";
// The script-message handler's name; the detail in the signal name connected in create_content
// ("::shell") must equal it, and bridge_script receives it.
constexpr char handler_name[] = "shell";

using UiWork = std::move_only_function<void()>;

// Runs `work` on the UI thread's event loop; callable from any thread.
void run_on_ui_thread(UiWork work) {
  // The unary + turns each capture-less lambda into the plain function pointer GLib expects. The
  // work is heap-allocated because it must outlive this call. GLib runs it once (G_SOURCE_REMOVE)
  // and then frees it through drop.
  auto call = +[](gpointer data) -> gboolean {
    (*static_cast<UiWork*>(data))();
    return G_SOURCE_REMOVE;
  };
  auto drop = +[](gpointer data) { delete static_cast<UiWork*>(data); };
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, call, new UiWork(std::move(work)), drop);
}

// Builds 32 hex digits from four 32-bit draws: each snprintf writes 8 digits plus the terminator
// into the 9-byte chunk. The same nonce goes into the bridge script and is checked by
// parse_bridge_message on every message.
std::string random_nonce() {
  std::random_device source;
  std::string nonce;
  for (int i = 0; i < 4; ++i) {
    char chunk[9];
    std::snprintf(chunk, sizeof chunk, "%08x", source());
    nonce += chunk;
  }
  return nonce;
}

bool is_own_page(const char* uri) {
  return uri != nullptr && std::string_view(uri).starts_with(std::string(origin) + "/");
}

std::string page_uri(std::string_view page) {
  return std::string(origin) + "/" + (page == "index.html" ? "" : std::string(page));
}

// Owns one reference; unlike g_autoptr it can be moved into work for the UI thread.
template <auto release>
struct Unref {
  // Calls the given release function. unique_ptr calls its deleter only for a non-null pointer, so
  // a moved-from reference releases nothing.
  void operator()(auto* object) const { release(object); }
};
using ReplyRef = std::unique_ptr<WebKitScriptMessageReply, Unref<webkit_script_message_reply_unref>>;
using ContextRef = std::unique_ptr<JSCContext, Unref<g_object_unref>>;

// Answers one postMessage call. The reply is returned on the UI thread, whichever thread
// answers; a call dropped unanswered is rejected rather than left pending.
class ReplyChannel final : public AnswerChannel {
 public:
  // Takes its own reference on both the reply and the JS context, so both stay alive until the
  // answer has been returned on the UI thread.
  ReplyChannel(WebKitScriptMessageReply* reply, JSCContext* js)
      : reply_(webkit_script_message_reply_ref(reply)), js_(JSC_CONTEXT(g_object_ref(js))) {}
  ~ReplyChannel() override {
    // Because this runs in the destructor, a request whose last shared_ptr copy is dropped without
    // an answer still settles the page's call, with a JSON string as the error.
    if (!answered_.load()) send(encode_reply(false, "\"the command ended without an answer\""));
  }
  void resolve(std::string json) override { send(encode_reply(true, json)); }
  void reject(std::string json) override { send(encode_reply(false, json)); }

 private:
  void send(std::string text) {
    // exchange lets the first answer win across threads; later resolve or reject calls, and the
    // destructor's fallback, then do nothing.
    if (answered_.exchange(true)) return;
    // The references are moved into the work, so the reply is returned and both objects are
    // released on the UI thread; after this the members are empty.
    run_on_ui_thread([reply = std::move(reply_), js = std::move(js_), text = std::move(text)] {
      g_autoptr(JSCValue) value = jsc_value_new_string(js.get(), text.c_str());
      webkit_script_message_reply_return_value(reply.get(), value);
    });
  }

  ReplyRef reply_;
  ContextRef js_;
  std::atomic<bool> answered_{false};
};

class GtkApplication final : public Application {
 public:
  // Member order matters: router_ is built from context_, plugins_ and *states_, which are
  // declared before it and so are already initialised.
  GtkApplication(Builder builder, Context context)
      : context_(std::move(context)),
        plugins_(builder.plugins()),
        states_(builder.take_states()),
        router_(context_, plugins_, builder.handler(), *states_),
        nonce_(random_nonce()) {}

  ~GtkApplication() override = default;

  // Called once, right after construction. on_message dereferences window_, and the automation
  // hooks use view_; both are set only here.
  void create() {
    g_autoptr(WebKitWebContext) web = create_web_context();
    view_ = create_view(web);
    // Loading before the window exists starts the web process while the window is being made.
    webkit_web_view_load_uri(view_, page_uri(context_.window.page).c_str());
    // show_view hands the window this view, so the automation variant of show_message can evaluate
    // script in it.
    window_.emplace(context_.window, context_.icon);
    window_->show_view(view_);
    gtk_container_add(GTK_CONTAINER(window_->widget()), GTK_WIDGET(view_));
    // The web view takes dropped files by default; the navigation policy keeps them from
    // replacing the page.
    if (!context_.window.drag_drop) gtk_drag_dest_unset(GTK_WIDGET(view_));
    // Destroying the window ends gtk_main and so run(). The view's "close" signal, raised when the
    // page closes itself, destroys the window and takes the same path.
    g_signal_connect(window_->widget(), "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    g_signal_connect_swapped(view_, "close", G_CALLBACK(gtk_widget_destroy), window_->widget());
    gtk_widget_show_all(GTK_WIDGET(window_->widget()));
  }

  void run() override { gtk_main(); }

 private:
  WebKitWebContext* create_web_context() {
    // A fixed folder keeps the pages' local storage across runs.
    const std::string id(context_.identity.identifier);
    // Data and cache go under <user data dir>/<identifier>/webview and <user cache
    // dir>/<identifier>/webview.
    g_autofree gchar* data = g_build_filename(g_get_user_data_dir(), id.c_str(), "webview", nullptr);
    g_autofree gchar* cache = g_build_filename(g_get_user_cache_dir(), id.c_str(), "webview", nullptr);
    g_autoptr(WebKitWebsiteDataManager) store = webkit_website_data_manager_new(
        "base-data-directory", data, "base-cache-directory", cache, nullptr);
    WebKitWebContext* web = webkit_web_context_new_with_website_data_manager(store);
    webkit_web_context_register_uri_scheme(web, scheme, serve, this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
#ifdef BV_AUTOMATION
    webkit_web_context_set_automation_allowed(web, TRUE);
    g_signal_connect(web, "automation-started", G_CALLBACK(on_automation_started), this);
#endif
    return web;
  }

  WebKitUserContentManager* create_content() {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    const char* own_pages[] = {"app://localhost/*", nullptr};
    auto add = [&](const std::string& source) {
      g_autoptr(WebKitUserScript) script = webkit_user_script_new(
          source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
          own_pages, nullptr);
      webkit_user_content_manager_add_script(content, script);
    };
    add(bridge_script(handler_name, nonce_));
    for (const auto& plugin : plugins_) {
      if (!plugin.page_script.empty()) add(std::string(plugin.page_script));
    }
    // Registering with reply makes each postMessage to this handler deliver a
    // WebKitScriptMessageReply to on_message; nullptr selects the default script world.
    webkit_user_content_manager_register_script_message_handler_with_reply(content, handler_name, nullptr);
    g_signal_connect(content, "script-message-with-reply-received::shell", G_CALLBACK(on_message), this);
    return content;
  }

  WebKitWebView* create_view(WebKitWebContext* web) {
    // Hardware acceleration is forced either always on or always off.
    g_autoptr(WebKitSettings) settings = webkit_settings_new_with_settings(
        "enable-developer-extras", context_.window.devtools ? TRUE : FALSE, "enable-javascript", TRUE,
        "hardware-acceleration-policy",
        context_.window.hardware_acceleration ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                              : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER,
        nullptr);
    g_autoptr(WebKitUserContentManager) content = create_content();
#ifdef BV_AUTOMATION
    constexpr gboolean automated = TRUE;
#else
    constexpr gboolean automated = FALSE;
#endif
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web, "settings", settings,
                                              "user-content-manager", content, "is-controlled-by-automation",
                                              automated, nullptr));
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
    return view;
  }

  // A request with no path is served as "/". Anything serve_asset cannot resolve ends as a
  // G_IO_ERROR_NOT_FOUND load error rather than as an HTTP status.
  static void serve(WebKitURISchemeRequest* request, gpointer self) {
    const auto* app = static_cast<GtkApplication*>(self);
    const char* path = webkit_uri_scheme_request_get_path(request);
    auto served = serve_asset(app->context_.assets, path == nullptr ? "/" : path);
    if (!served) {
      g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
      webkit_uri_scheme_request_finish_error(request, error);
      return;
    }
    // The body is moved to the heap and handed to GBytes without a copy; the free function deletes
    // the string once the stream and response let go of the bytes.
    auto* body = new std::string(std::move(served->body));
    g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                               [](gpointer p) { delete static_cast<std::string*>(p); }, body);
    g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
    g_autoptr(WebKitURISchemeResponse) response = webkit_uri_scheme_response_new(stream, g_bytes_get_size(bytes));
    webkit_uri_scheme_response_set_status(response, 200, nullptr);
    webkit_uri_scheme_response_set_content_type(response, served->content_type.c_str());
    // fetch() reads the type from the headers, not from the response's own field. The
    // response takes the headers over.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", served->content_type.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
  }

  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self) {
    auto* app = static_cast<GtkApplication*>(self);
    auto answer = std::make_shared<ReplyChannel>(reply, jsc_value_get_context(value));
    // The caller's origin is judged by the URI the view shows when the message arrives; the router
    // receives it together with the window.
    const Origin from = is_own_page(webkit_web_view_get_uri(app->view_)) ? Origin::local : Origin::remote;
    // A message that is not a string is parsed as an empty text.
    g_autofree gchar* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
    auto message = parse_bridge_message(text == nullptr ? "" : text, app->nonce_);
    // Parse failures are answered here as plain text; every other call is handed to the router,
    // together with ownership of the answer channel.
    if (!message) {
      reject_with_text(*answer, message.error());
    } else {
      app->router_.route(Caller{*app->window_, from}, std::move(message->command), std::move(message->args),
                         std::move(answer));
    }
    // Returning TRUE tells WebKit that the answer will come, possibly later, through the reply
    // object.
    return TRUE;
  }

  // Top-level navigation stays on the application's own pages; no page opens a window.
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer) {
    // Requests for a new window, from target=_blank or window.open, are always dropped.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    // Response and other policy decisions keep WebKit's default handling.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    // Own pages proceed normally. Navigation anywhere else, including a link to an outside site,
    // is ignored and the current page stays.
    if (is_own_page(webkit_uri_request_get_uri(request))) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

#ifdef BV_AUTOMATION
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    auto* app = static_cast<GtkApplication*>(self);
    g_autoptr(WebKitApplicationInfo) info = webkit_application_info_new();
    // Reports the product name and a version read as major.minor.micro; parts that sscanf cannot
    // read stay 0, so "2.1" and "2.1-beta" both give 2.1.0.
    webkit_application_info_set_name(info, std::string(app->context_.identity.product_name).c_str());
    unsigned major = 0, minor = 0, micro = 0;
    std::sscanf(std::string(app->context_.identity.version).c_str(), "%u.%u.%u", &major, &minor, &micro);
    webkit_application_info_set_version(info, static_cast<guint64>(major), static_cast<guint64>(minor),
                                        static_cast<guint64>(micro));
    webkit_automation_session_set_application_info(session, info);
    // Every session request for a new view receives the one existing view, so WebDriver drives the
    // application's single window.
    auto give_view = +[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
      return static_cast<GtkApplication*>(data)->view_;
    };
    g_signal_connect(session, "create-web-view", G_CALLBACK(give_view), app);
  }
#endif

  Context context_;
  std::vector<Plugin> plugins_;
  std::unique_ptr<StateManager> states_;
  Router router_;
  std::string nonce_;
  std::optional<GtkShellWindow> window_;  // made in create(), after the load has begun
  WebKitWebView* view_ = nullptr;
};

}  // namespace

// When GTK cannot open a display, this fails before anything is created. Otherwise the window and
// view are fully set up before the application is returned, and run() then starts the loop.
Result<std::unique_ptr<Application>> build_application(Builder builder, Context context) {
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    return fail(AppError::Generic{"cannot initialise GTK: no display available"});
  }
  auto app = std::make_unique<GtkApplication>(std::move(builder), std::move(context));
  app->create();
  return app;
}

}  // namespace bv::shell
