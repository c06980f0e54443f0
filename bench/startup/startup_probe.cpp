// The launcher as run_app assembles it, plus a probe for startup_bench: requests go to the
// benchmark's loopback server, and it prints the stamps of milestones.hpp: "main", the first
// auth_bootstrap as the handler receives it ("bootstrap-asked") and as its answer leaves
// ("bootstrap-answered", or "bootstrap-failed"), and the page's report.
//   startup_probe --api URL --roots PEM_FILE [--gpu] [--onboard]
//   (--gpu: hardware acceleration always; --onboard: the page counts as onboarded)
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "config/app_config.hpp"
#include "config/web_assets.hpp"
#include "lib/dispatch.hpp"
#include "lib/run_app.hpp"
#include "milestones.hpp"
#include "services/http_client/testing.hpp"

namespace {

bool gpu = false;

class StampedChannel final : public bv::shell::AnswerChannel {
 public:
  explicit StampedChannel(std::shared_ptr<AnswerChannel> inner) : inner_(std::move(inner)) {}
  void resolve(std::string json) override {
    inner_->resolve(std::move(json));
    print_stamp("bootstrap-answered");
  }
  void reject(std::string json) override {
    inner_->reject(std::move(json));
    print_stamp("bootstrap-failed");
  }

 private:
  std::shared_ptr<AnswerChannel> inner_;
};

bool first_bootstrap_seen = false;

// Plugin scripts are borrowed for the whole run.
const std::string report_script = milestones_script("(text) => window.__shell__.invoke('probe_report', { text })");
constexpr char onboard_script[] = "localStorage.setItem('bs.onboarded', '1');";

bool probe_handler(bv::shell::InvokeRequest request) {
  if (request.command == "probe_report") {
    print_lines(request.args.value("text", ""));
    request.answer->resolve("null");
    return true;
  }
  if (request.command == "auth_bootstrap" && !first_bootstrap_seen) {
    first_bootstrap_seen = true;
    print_stamp("bootstrap-asked");
    request.answer = std::make_shared<StampedChannel>(std::move(request.answer));
  }
  return bv::dispatch_command(std::move(request));
}

bv::shell::Context probe_context() {
  bv::shell::Context context = bv::build_context(bv::web::embedded_assets());
  context.window.hardware_acceleration = gpu;
  return context;
}

std::optional<std::string> option(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  }
  return std::nullopt;
}

bool flag(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return true;
  }
  return false;
}

std::string file_text(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  print_stamp("main");
  const auto api = option(argc, argv, "--api");
  const auto roots = option(argc, argv, "--roots");
  if (!api || !roots) {
    std::fprintf(stderr, "usage: startup_probe --api URL --roots PEM_FILE [--gpu] [--onboard]\n");
    return 2;
  }
  gpu = flag(argc, argv, "--gpu");
  const bv::http_testing::ScopedClientOverride server(*api, file_text(*roots));
  bv::shell::Builder builder = bv::assemble_application();
  builder.plugin(bv::shell::Plugin{"probe", report_script, {}});
  if (flag(argc, argv, "--onboard")) builder.plugin(bv::shell::Plugin{"onboard", onboard_script, {}});
  builder.invoke_handler(probe_handler);
  bv::shell::Context context = bv::build_context_on_startup_thread(probe_context);
  bv::build_and_run(std::move(builder), std::move(context));
}
