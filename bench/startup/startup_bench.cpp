// Start-up of the launcher next to a bare WebKitGTK window, in one run, 5 runs each:
// median time from exec to the first answered auth_bootstrap and to the page's first paint,
// and total PSS of the process and its WebKit processes at idle. Needs a display:
//   xvfb-run -a build/release/bench/startup/startup_bench
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "milestones.hpp"

namespace {

constexpr int runs = 5;
constexpr auto idle_wait = std::chrono::seconds(3);

double epoch_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

// --- the reference: a bare WebKitGTK window showing a static page -------------------------

constexpr char bare_page[] =
    "<!doctype html><html lang=\"cs\"><head><meta charset=\"utf-8\"><title>Dovareze Redevor</title></head>"
    "<body style=\"background:#0c0c0c;color:#f0f0f0;font-family:sans-serif\"><p>Dovareze Redevor</p></body></html>";

const std::string bare_paint_script = milestones_script(
    "(name, at) => window.webkit.messageHandlers.paint.postMessage(name + ' ' + (performance.timeOrigin + at))");

gboolean on_bare_paint(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply*, gpointer) {
  gchar* text = jsc_value_to_string(value);
  std::printf("%s\n", text);
  std::fflush(stdout);
  g_free(text);
  return FALSE;  // no reply: the page's promise gets undefined
}

int run_bare() {
  gtk_init(nullptr, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* script = webkit_user_script_new(bare_paint_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_signal_connect(content, "script-message-with-reply-received::paint", G_CALLBACK(on_bare_paint), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "paint", nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 480, 720);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), bare_page, "http://localhost/");
  gtk_main();
  return 0;
}

// --- measuring a child ---------------------------------------------------------------------

// Milestones in ms after exec: "first_answer" (auth_bootstrap answered), "navigation-start",
// "dom-content-loaded", "first-frame", "first-contentful-paint"; and the memory at idle.
struct Run {
  std::map<std::string, double> at;
  double pss_mib = 0;
};

std::vector<pid_t> descendants(pid_t root) {
  std::map<pid_t, pid_t> parent_of;
  DIR* proc = opendir("/proc");
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    parent_of[pid] = ppid;
  }
  closedir(proc);
  std::vector<pid_t> found{root};
  for (std::size_t i = 0; i < found.size(); ++i) {
    for (auto [pid, ppid] : parent_of) {
      if (ppid == found[i]) found.push_back(pid);
    }
  }
  return found;
}

double pss_kib(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  double value = 0;
  while (rollup >> key) {
    if (key == "Pss:") {
      rollup >> value;
      return value;
    }
    rollup.ignore(1 << 12, '\n');
  }
  return 0;
}

Run measure(std::vector<std::string> argv, bool wants_answer) {
  int out[2];
  if (pipe(out) != 0) return {};
  std::vector<char*> args;
  for (auto& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  const double exec_at = epoch_ms();
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execv(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  Run run;
  std::string pending;
  const double deadline = exec_at + 20000;
  auto done = [&] {
    return run.at.contains("first-contentful-paint") && run.at.contains("first-frame") &&
           (!wants_answer || run.at.contains("first_answer"));
  };
  while (!done() && epoch_ms() < deadline) {
    pollfd ready{out[0], POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char chunk[512];
    const ssize_t got = read(out[0], chunk, sizeof chunk);
    if (got <= 0) break;
    pending.append(chunk, static_cast<std::size_t>(got));
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      std::istringstream line(pending.substr(0, end));
      pending.erase(0, end + 1);
      std::string name;
      double at = 0;
      line >> name >> at;
      run.at.try_emplace(name, at - exec_at);
    }
  }
  std::this_thread::sleep_for(idle_wait);
  for (pid_t pid : descendants(child)) run.pss_mib += pss_kib(pid) / 1024.0;
  kill(-child, SIGTERM);
  waitpid(child, nullptr, 0);
  close(out[0]);
  return run;
}

std::optional<double> median(std::vector<std::optional<double>> values) {
  std::vector<double> known;
  for (auto v : values) {
    if (v) known.push_back(*v);
  }
  if (known.size() != values.size()) return std::nullopt;
  std::ranges::sort(known);
  return known[known.size() / 2];
}

constexpr const char* milestones[] = {"navigation-start", "first-frame", "first-contentful-paint", "first_answer"};

struct Subject {
  const char* label;
  std::vector<std::string> argv;
  bool wants_answer;
  std::vector<Run> runs;
};

// Prints the medians of one subject and returns them by milestone, with "pss".
std::map<std::string, double> summarise(const Subject& subject) {
  std::map<std::string, double> result;
  std::printf("  %-42s", subject.label);
  for (const char* name : milestones) {
    std::vector<std::optional<double>> values;
    for (const Run& run : subject.runs) {
      auto found = run.at.find(name);
      values.push_back(found == run.at.end() ? std::nullopt : std::optional(found->second));
    }
    if (auto m = median(values)) {
      result[name] = *m;
      std::printf(" %8.1f", *m);
    } else {
      std::printf(" %8s", "-");
    }
  }
  std::vector<std::optional<double>> pss;
  for (const Run& run : subject.runs) pss.push_back(run.pss_mib);
  result["pss"] = median(pss).value_or(0);
  std::printf(" %9.1f\n", result["pss"]);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return run_bare();
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return 1;
  self[length] = '\0';
  // The subjects take turns, so that all of them meet the same machine.
  std::vector<Subject> subjects{
      {"launcher, hardware acceleration never", {PROBE}, true, {}},
      {"launcher, hardware acceleration always", {PROBE, "--gpu"}, true, {}},
      {"bare WebKitGTK window, static page", {self, "--bare"}, false, {}},
  };
  for (int i = 0; i < runs; ++i) {
    for (Subject& subject : subjects) subject.runs.push_back(measure(subject.argv, subject.wants_answer));
  }
  std::printf("start-up, median of %d runs, ms after exec     navigation  1st frame 1st paint(FCP) bootstrap  PSS MiB\n", runs);
  auto never = summarise(subjects[0]);
  auto always = summarise(subjects[1]);
  auto bare = summarise(subjects[2]);
  std::printf("total PSS against the bare window: never %.3f, always %.3f (target <= 1.10)\n",
              never["pss"] / bare["pss"], always["pss"] / bare["pss"]);
  std::printf("first frame / first contentful paint (never): %.1f / %.1f ms (target < 400 ms)\n", never["first-frame"],
              never["first-contentful-paint"]);
  return 0;
}
