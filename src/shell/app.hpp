#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "core/app_error.hpp"
#include "shell/context.hpp"
#include "shell/framework.hpp"
#include "shell/invoke.hpp"
#include "shell/state_manager.hpp"

namespace bv::shell {

// Collects what the application is made of before the context exists.
class Builder {
 public:
  Builder() : states_(std::make_unique<StateManager>()) {}

  // Plugins start, and their page scripts run, in registration order.
  Builder& plugin(Plugin plugin) {
    plugins_.push_back(plugin);
    return *this;
  }

  // One value per type for the whole run; a second one is a programming error.
  template <class T> Builder& manage(T value) {
    if (!states_->manage(std::move(value))) {
      std::fprintf(stderr, "state for type '%s' is already managed\n", typeid(T).name());
      std::exit(101);
    }
    return *this;
  }

  Builder& invoke_handler(InvokeHandler handler) {
    handler_ = handler;
    return *this;
  }

  [[nodiscard]] const std::vector<Plugin>& plugins() const { return plugins_; }
  [[nodiscard]] InvokeHandler handler() const { return handler_; }
  [[nodiscard]] std::unique_ptr<StateManager> take_states() { return std::move(states_); }

 private:
  std::vector<Plugin> plugins_;
  InvokeHandler handler_ = nullptr;
  std::unique_ptr<StateManager> states_;
};

// A built application: its event loop, windows and web views.
class Application {
 public:
  virtual ~Application() = default;
  // Runs the event loop until the last window closes.
  virtual void run() = 0;
};

// Implemented by the platform backend (GTK/WebKitGTK here). Creates the event loop on the
// calling thread, which becomes the UI thread, and every window marked for start-up.
[[nodiscard]] Result<std::unique_ptr<Application>> build_application(Builder builder,
                                                                     Context context);

}  // namespace bv::shell
