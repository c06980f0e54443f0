#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shell/context.hpp"

namespace bv::shell {

struct WindowState {
  bool maximized = false;
  bool minimized = false;
  bool fullscreen = false;
  bool focused = false;
  bool visible = false;
  bool decorated = false;
  bool resizable = false;
};

struct MessageDialog {
  std::string title;
  std::string message;
  bool ask = false;  // OK and Cancel instead of OK alone
};

// What framework commands may see and do of the calling window; each backend implements it.
// Called on the UI thread only.
class Window {
 public:
  virtual ~Window() = default;
  [[nodiscard]] virtual std::string_view label() const = 0;
  [[nodiscard]] virtual std::string title() const = 0;
  [[nodiscard]] virtual LogicalSize inner_size() const = 0;
  [[nodiscard]] virtual LogicalSize outer_size() const = 0;
  [[nodiscard]] virtual double scale_factor() const = 0;
  [[nodiscard]] virtual WindowState state() const = 0;
  virtual void toggle_maximize() = 0;
  // Modal to the window; `done` gets true for OK, false for Cancel or a closed dialog.
  virtual void show_message(MessageDialog dialog, std::move_only_function<void(bool)> done) = 0;
};

}  // namespace bv::shell
