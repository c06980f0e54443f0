/*
 * Starts the application in a fixed sequence. It first assembles the framework builder with
 * plugins, the managed AuthState and the invoke handler. It then creates the shell context on its
 * own thread with an 8 MiB stack, and finally builds the application and runs its event loop. Each
 * fatal failure goes through stop, which prints one line to standard error and exits with status
 * 101.
 */
#include "lib/run_app.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "config/app_config.hpp"
#include "config/web_assets.hpp"
#include "lib/dispatch.hpp"
#include "services/auth/auth_state.hpp"
#include "shell/plugins/plugins.hpp"

namespace bv {

namespace {

constexpr std::size_t startup_stack_size = 8 * 1024 * 1024;

[[noreturn]] void stop(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(101);
}

// Shared between the starting thread and create_context. The worker fills in either context or
// failure, and the caller reads them only after pthread_join, which orders those accesses.
struct ContextJob {
  ContextFactory factory;
  std::optional<shell::Context> context;
  std::string failure;
};

void* create_context(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  pthread_setname_np(pthread_self(), "create-context");
  // No exception may leave a thread's start routine, so each one becomes failure text for the
  // joining thread.
  try {
    job->context = job->factory();
  } catch (const std::exception& error) {
    job->failure = error.what();
  } catch (...) {
    job->failure = "unknown failure";
  }
  return nullptr;
}

shell::Context product_context() { return build_context(web::embedded_assets()); }

}  // namespace

shell::Builder assemble_application() {
  shell::Builder builder;
  builder.plugin(shell::dialog_plugin()).plugin(shell::fs_plugin()).plugin(shell::notification_plugin());
  builder.manage(make_auth_state());
  builder.invoke_handler(&dispatch_command);
  return builder;
}

shell::Context build_context_on_startup_thread(ContextFactory factory) {
  // The job lives on this thread's stack and must outlive the worker, which the join below
  // ensures.
  ContextJob job{factory, std::nullopt, {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, startup_stack_size);
  pthread_t thread;
  const int created = pthread_create(&thread, &attributes, create_context, &job);
  // The attributes are needed only by pthread_create, so they are released whether or not it
  // succeeded.
  pthread_attr_destroy(&attributes);
  if (created != 0) stop(std::string("unable to create thread with 8MiB stack: ") + std::strerror(created));
  pthread_join(thread, nullptr);
  if (!job.context) stop("the generated context failed during creation: " + job.failure);
  return std::move(*job.context);
}

void build_and_run(shell::Builder builder, shell::Context context) {
  auto app = shell::build_application(std::move(builder), std::move(context));
  if (!app) stop("the application failed to start: " + error_to_json(app.error()).value("message", ""));
  (*app)->run();
  // The last window closed: the process ends here, without waiting for detached tasks.
  std::fflush(nullptr);
  // _Exit runs no static destructors or atexit handlers, so all buffered output is flushed by hand
  // first.
  std::_Exit(0);
}

void run_app() {
  shell::Builder builder = assemble_application();
  shell::Context context = build_context_on_startup_thread(product_context);
  build_and_run(std::move(builder), std::move(context));
}

}  // namespace bv
