// The launcher as run_app assembles it, plus a probe: it prints when the first auth_bootstrap
// is answered and when the page first paints (epoch milliseconds), for startup_bench.
//   startup_probe [--gpu]   (--gpu: hardware acceleration always, for the comparison)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "config/app_config.hpp"
#include "config/web_assets.hpp"
#include "lib/dispatch.hpp"
#include "lib/run_app.hpp"
#include "milestones.hpp"

namespace {

bool gpu = false;

double epoch_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

// Stamps the moment the answer leaves for the page.
class StampedChannel final : public bv::shell::AnswerChannel {
 public:
  explicit StampedChannel(std::shared_ptr<AnswerChannel> inner) : inner_(std::move(inner)) {}
  void resolve(std::string json) override {
    inner_->resolve(std::move(json));
    stamp();
  }
  void reject(std::string json) override {
    inner_->reject(std::move(json));
    stamp();
  }

 private:
  static void stamp() {
    std::printf("first_answer %.3f\n", epoch_ms());
    std::fflush(stdout);
  }
  std::shared_ptr<AnswerChannel> inner_;
};

bool first_answer_seen = false;

bool probe_handler(bv::shell::InvokeRequest request) {
  if (request.command == "probe_paint") {
    std::printf("%s %.3f\n", request.args.value("name", "paint").c_str(), request.args.value("at", 0.0));
    std::fflush(stdout);
    request.answer->resolve("null");
    return true;
  }
  if (request.command == "auth_bootstrap" && !first_answer_seen) {
    first_answer_seen = true;
    request.answer = std::make_shared<StampedChannel>(std::move(request.answer));
  }
  return bv::dispatch_command(std::move(request));
}

const std::string paint_script = milestones_script(
    "(name, at) => window.__shell__.invoke('probe_paint', { name, at: performance.timeOrigin + at })");

bv::shell::Context probe_context() {
  bv::shell::Context context = bv::build_context(bv::web::embedded_assets());
  context.window.hardware_acceleration = gpu;
  return context;
}

}  // namespace

int main(int argc, char** argv) {
  gpu = argc > 1 && std::strcmp(argv[1], "--gpu") == 0;
  bv::shell::Builder builder = bv::assemble_application();
  builder.plugin(bv::shell::Plugin{"probe", paint_script, {}});
  builder.invoke_handler(probe_handler);
  bv::shell::Context context = bv::build_context_on_startup_thread(probe_context);
  bv::build_and_run(std::move(builder), std::move(context));
}
