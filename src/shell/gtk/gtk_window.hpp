#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "shell/window.hpp"

namespace bv::shell {

// A top-level GTK window of ours, created from its configuration. The widget is owned by
// GTK; this object lives as long as the application.
class GtkShellWindow final : public Window {
 public:
  GtkShellWindow(const WindowConfig& config, const WindowIcon& icon);

  [[nodiscard]] GtkWindow* widget() const { return window_; }
  // The view that shows the window's page; the automation variant asks through it.
  void show_view(WebKitWebView* view) { view_ = view; }

  [[nodiscard]] std::string_view label() const override { return label_; }
  [[nodiscard]] std::string title() const override;
  [[nodiscard]] LogicalSize inner_size() const override;
  [[nodiscard]] LogicalSize outer_size() const override;
  [[nodiscard]] double scale_factor() const override;
  [[nodiscard]] WindowState state() const override;
  void toggle_maximize() override;
  void show_message(MessageDialog dialog, std::move_only_function<void(bool)> done) override;

 private:
  std::string label_;
  GtkWindow* window_;
  WebKitWebView* view_ = nullptr;
};

}  // namespace bv::shell
