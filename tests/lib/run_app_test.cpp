/*
 * Death tests for startup failures, each expecting exit code 101 and one exact message on standard
 * error. Each case runs its body in a child process. The cases are a context factory that throws,
 * an application that cannot be built because no display variable is set, and a startup thread
 * that cannot get its stack under an address-space limit. The fixture sets the threadsafe
 * death-test style, which re-runs the test binary for the child instead of forking the current
 * process.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <stdexcept>

#include "config/app_config.hpp"
#include "lib/run_app.hpp"
#include "shell/test_assets.hpp"

namespace bv {
namespace {

// Throws instead of returning a context, so the caller must turn the exception into the 101 exit,
// with this text after its own prefix.
shell::Context failing_context() { throw std::runtime_error("no memory for the window table"); }
shell::Context fixture_context() { return build_context(test_web::embedded_assets()); }

class StartupFailure : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The context step must end the process itself, so build_and_run after it never runs and no window
// is opened.
TEST_F(StartupFailure, AContextThatFailsEndsWith101BeforeAnyWindow) {
  EXPECT_EXIT(
      {
        shell::Builder builder = assemble_application();
        shell::Context context = build_context_on_startup_thread(failing_context);
        build_and_run(std::move(builder), std::move(context));  // never reached
      },
      ::testing::ExitedWithCode(101),
      "^the generated context failed during creation: no memory for the window table\n$");
}

// With both display variables removed, building the application fails and is reported after the
// context has already been built.
TEST_F(StartupFailure, AnApplicationThatCannotBeBuiltEndsWith101) {
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        build_and_run(assemble_application(), build_context_on_startup_thread(fixture_context));
      },
      ::testing::ExitedWithCode(101), "^the application failed to start: .*display");
}

// The address-space limit below would also starve the sanitizer, so the case is skipped in
// sanitized builds.
TEST_F(StartupFailure, NoStartupThreadEndsWith101) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit leaves";
#else
  // The first field of statm is the process size in pages, taken here as 4096 bytes each. If it
  // cannot be read, the child exits 0, which fails the expected 101 instead of passing.
  EXPECT_EXIT(
      {
        // Leave the process 2 MiB of address space beyond what it uses: no room for the stack.
        unsigned long pages = 0;
        FILE* statm = std::fopen("/proc/self/statm", "r");
        if (statm == nullptr || std::fscanf(statm, "%lu", &pages) != 1) std::exit(0);
        std::fclose(statm);
        rlimit limit{};
        limit.rlim_cur = pages * 4096 + (2UL << 20);
        limit.rlim_max = RLIM_INFINITY;
        setrlimit(RLIMIT_AS, &limit);
        (void)build_context_on_startup_thread(fixture_context);
      },
      ::testing::ExitedWithCode(101), "^unable to create thread with 8MiB stack: .+\n$");
#endif
}

}  // namespace
}  // namespace bv
