/*
 * Drives Router with a FakeWindow and a test handler, and records each answer on a
 * RecordingChannel. The tests cover several cases: "own_" commands reaching the handler, declined
 * and remote calls being rejected, and framework commands being checked against the permission
 * table. They also cover answers drawn from the context and the window, file paths refused by the
 * scope, dialogs whose answer waits for the user, and the parsing of raw bridge messages.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "config/app_config.hpp"
#include "core/version.hpp"
#include "shell/plugins/plugins.hpp"
#include "shell/router.hpp"
#include "support/invoke_harness.hpp"
#include "shell/test_assets.hpp"

namespace bv::shell {
namespace {

using testing::RecordingChannel;

// Takes the place of the native window. It has a fixed label, title and sizes, toggles a maximized
// flag, and records each dialog it is asked to show.
class FakeWindow final : public Window {
 public:
  std::string_view label() const override { return "main"; }
  std::string title() const override { return "Dovareze Redevor"; }
  LogicalSize inner_size() const override { return {480, 720}; }
  LogicalSize outer_size() const override { return {480, 757}; }
  double scale_factor() const override { return 1.0; }
  WindowState state() const override { return WindowState{.maximized = maximized, .visible = true}; }
  void toggle_maximize() override { maximized = !maximized; }
  // Does not answer the dialog. It keeps the callback in pending, so a test can play the user
  // later.
  void show_message(MessageDialog dialog, std::move_only_function<void(bool)> done) override {
    shown.push_back(dialog);
    pending = std::move(done);
  }

  bool maximized = false;
  std::vector<MessageDialog> shown;
  std::move_only_function<void(bool)> pending;
};

// The last request the application's handler received; it takes names starting with "own_".
std::optional<InvokeRequest> received;
// Returns false for any name without the "own_" prefix, which makes the router treat that name as
// unknown. Other names are resolved with "taken" and stored in received.
bool fake_handler(InvokeRequest request) {
  if (!request.command.starts_with("own_")) return false;
  request.answer->resolve("\"taken\"");
  received = std::move(request);
  return true;
}

class RouterTest : public ::testing::Test {
 protected:
  // received is a global, so each test clears it to keep a request from an earlier test from
  // showing up.
  RouterTest() { received.reset(); }

  // Routes the call on a fresh channel and expects exactly one answer to have arrived by the time
  // route returns. When none arrived, it returns a default Answer, which is rejected and has an
  // empty text.
  testing::Answer call(std::string command, Json args = Json::object(), Origin origin = Origin::local) {
    auto channel = std::make_shared<RecordingChannel>();
    router.route(Caller{window, origin}, std::move(command), std::move(args), channel);
    auto answers = channel->answers();
    EXPECT_EQ(answers.size(), 1U) << "a call is answered exactly once";
    return answers.empty() ? testing::Answer{} : answers.front();
  }

  // When the rejection is not a string, it fails the expectation and returns an empty text, so the
  // callers' find checks fail rather than throw.
  static std::string rejected_text(const testing::Answer& answer) {
    EXPECT_FALSE(answer.resolved);
    const Json value = answer.value();
    EXPECT_TRUE(value.is_string()) << answer.json;
    return value.is_string() ? value.get<std::string>() : "";
  }

  Context context = build_context(test_web::embedded_assets());
  std::vector<Plugin> plugins{dialog_plugin(), fs_plugin(), notification_plugin()};
  StateManager states;
  FakeWindow window;
  // Declared last, so it is built after the context, plugins, states and window it is given.
  Router router{context, plugins, fake_handler, states};
};

TEST_F(RouterTest, OwnCommandsSkipThePermissionTableAndReachTheHandler) {
  auto answer = call("own_command", Json{{"x", 1}});
  EXPECT_TRUE(answer.resolved);
  ASSERT_TRUE(received.has_value());
  EXPECT_EQ(received->command, "own_command");
  EXPECT_EQ(received->args, (Json{{"x", 1}}));
  // The handler's request carries the router's own StateManager.
  EXPECT_EQ(received->states, &states);
}

TEST_F(RouterTest, ADeclinedNameIsRejectedWithATextNamingIt) {
  // The name only differs in case from an application command. fake_handler declines it, and the
  // router rejects it with the unknown-command text.
  EXPECT_EQ(rejected_text(call("auth_mE")), unknown_command_message("auth_mE"));
}

TEST_F(RouterTest, AnotherOriginCanCallNothing) {
  for (const char* command : {"own_command", "core:window|title", "core:app|name", "plugin:dialog|message"}) {
    SCOPED_TRACE(command);
    // A remote caller is rejected with a text naming the command before anything runs; the checks
    // after the loop confirm that no handler call and no dialog happened.
    EXPECT_NE(rejected_text(call(command, Json{{"message", "hi"}}, Origin::remote)).find(command), std::string::npos);
  }
  EXPECT_FALSE(received.has_value());
  EXPECT_TRUE(window.shown.empty());
}

TEST_F(RouterTest, FrameworkCommandsOutsideTheTableAreRefused) {
  // The last name, with its trailing space, shows that the table match is exact.
  for (const char* command : {"core:window|set_title", "core:window|close", "core:window|set_size",
                              "plugin:fs|write_file", "plugin:shell|open", "core:window|title "}) {
    SCOPED_TRACE(command);
    const std::string text = rejected_text(call(command, Json{{"value", "x"}}));
    EXPECT_NE(text.find(command), std::string::npos);
    EXPECT_NE(text.find("not allowed"), std::string::npos);
  }
  EXPECT_FALSE(received.has_value());
}

TEST_F(RouterTest, AllowedQueriesAnswerFromTheContextAndTheWindow) {
  // Names and version come from the context, title and sizes from FakeWindow. Notifications report
  // that no permission is granted and that a request is denied.
  const std::pair<const char*, Json> cases[] = {
      {"core:app|name", "Dovareze Redevor"},
      {"core:app|version", BV_VERSION},
      {"core:app|identifier", "net.brenvolt.support"},
      {"core:window|title", "Dovareze Redevor"},
      {"core:window|inner_size", Json{{"width", 480}, {"height", 720}}},
      {"core:window|is_maximized", false},
      {"plugin:notification|is_permission_granted", false},
      {"plugin:notification|request_permission", "denied"},
  };
  for (const auto& [command, expected] : cases) {
    auto answer = call(command);
    EXPECT_TRUE(answer.resolved) << command;
    EXPECT_EQ(answer.value(), expected) << command;
  }
  // toggle_maximize is allowed and really reaches the window, which now reports maximized.
  EXPECT_TRUE(call("core:window|toggle_maximize").resolved);
  EXPECT_TRUE(window.maximized);
}

TEST_F(RouterTest, AnAllowedCommandThisShellLacksSaysSo) {
  // The name is in the permission table but has no implementation, which gives a text different
  // from a refusal.
  const std::string text = rejected_text(call("core:menu|new"));
  EXPECT_EQ(text, "command core:menu|new is allowed but this shell does not implement it");
}

TEST_F(RouterTest, EveryFileSystemCommandIsRefusedForEveryPath) {
  for (const char* command : {"plugin:fs|exists", "plugin:fs|mkdir", "plugin:fs|read_dir", "plugin:fs|read_file",
                              "plugin:fs|read_text_file", "plugin:fs|read_text_file_lines",
                              "plugin:fs|read_text_file_lines_next"}) {
    for (const char* path : {"/etc/passwd", "/", "relative.txt", ""}) {
      SCOPED_TRACE(std::string(command) + " " + path);
      // With this context's scope no path is admitted, so each path comes back in the scope
      // refusal, the empty path included.
      EXPECT_EQ(rejected_text(call(command, Json{{"path", path}})),
                std::string("path not allowed by the file-system scope: ") + path);
    }
    // Without a path argument, the call is rejected for the missing key instead.
    EXPECT_NE(rejected_text(call(command)).find("missing required key"), std::string::npos);
  }
}

// route is called directly, because call expects the answer at once, while here it comes only
// after the user responds.
TEST_F(RouterTest, DialogMessageAndAskAnswerWhenTheUserDoes) {
  auto channel = std::make_shared<RecordingChannel>();
  router.route(Caller{window, Origin::local}, "plugin:dialog|message",
               Json{{"message", "Ukončit session?"}, {"buttons", "ok_cancel"}}, channel);
  ASSERT_EQ(window.shown.size(), 1U);
  // The ok_cancel buttons make this an ask dialog, and its title is the application's name.
  EXPECT_TRUE(window.shown[0].ask);
  EXPECT_EQ(window.shown[0].title, "Dovareze Redevor");
  EXPECT_TRUE(channel->answers().empty()) << "the page waits for the user";
  // Plays the user pressing cancel: the pending call resolves with false.
  window.pending(false);
  ASSERT_EQ(channel->answers().size(), 1U);
  EXPECT_EQ(channel->answers()[0].value(), false);

  // A message that is not a string, or a buttons value outside the accepted ones, is rejected
  // before any dialog is shown, as the count of 1 afterwards shows.
  auto alert = call("plugin:dialog|message", Json{{"message", 5}});
  EXPECT_NE(rejected_text(alert).find("expected a string, found number"), std::string::npos);
  EXPECT_NE(rejected_text(call("plugin:dialog|message", Json{{"message", "x"}, {"buttons", "yes_no"}}))
                .find("buttons"),
            std::string::npos);
  EXPECT_EQ(window.shown.size(), 1U);
}

// Parses a raw bridge message into its command and arguments. The first element must equal the
// expected nonce, and any other shape is rejected with the malformed text.
TEST(BridgeMessage, NeedsTheNonceAndTheShape) {
  auto ok = parse_bridge_message(R"(["n1","auth_bootstrap",{}])", "n1");
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok->command, "auth_bootstrap");
  EXPECT_EQ(ok->args, Json::object());
  // With a nonce that differs from the expected one, no value comes back.
  EXPECT_FALSE(parse_bridge_message(R"(["n2","auth_bootstrap",{}])", "n1").has_value());
  for (const char* bad : {"", "{}", "[\"n1\",5,{}]", "[\"n1\",\"x\"]", "not json"}) {
    EXPECT_EQ(parse_bridge_message(bad, "n1").error(), "malformed invoke message") << bad;
  }
  // A value nested 100,000 arrays deep must still come back as the malformed error.
  const std::string deep =
      "[\"n1\",\"auth_me\"," + std::string(100'000, '[') + std::string(100'000, ']') + "]";
  EXPECT_EQ(parse_bridge_message(deep, "n1").error(), "malformed invoke message");
}

}  // namespace
}  // namespace bv::shell
