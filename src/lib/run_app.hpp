#pragma once

#include "shell/app.hpp"
#include "shell/context.hpp"

namespace bv {

// The library entry: assembles, builds and runs the application; ends the process.
[[noreturn]] void run_app();

// The steps of run_app, in its order.
// 1-4: builder, the dialog, file-system and notification plugins, AuthState, dispatch.
[[nodiscard]] shell::Builder assemble_application();
// 5: the context, made on a thread with an 8 MiB stack and joined. On failure the process
// ends with status 101 and one line on standard error.
using ContextFactory = shell::Context (*)();
[[nodiscard]] shell::Context build_context_on_startup_thread(ContextFactory factory);
// 6-7: the framework builds the application and runs its event loop. A failure to build
// ends the process with status 101.
[[noreturn]] void build_and_run(shell::Builder builder, shell::Context context);

}  // namespace bv
