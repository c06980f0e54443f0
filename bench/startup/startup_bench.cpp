// Start-up of the launcher next to the bare WebKitGTK window (bare_window), both with hardware
// acceleration never and always. Each subject has a home folder of its own and one warm-up
// start (for the launcher the first start: device registration, then onboarded), then the
// subjects take turns for N rounds (default 9), so that all of them meet the same machine,
// each round beginning with the next subject.
// A launcher start is a later start: the session from its file, the home page, requests to a
// loopback HTTPS server whose certificate is trusted beside the product's own roots.
// Prints the medians and ranges of the phases (ms after exec, and after the navigation
// start), the proportional memory of each process 3 s after the first frame with text, and
// the launcher against the bare window of the same round and policy. Needs a display and a
// session bus:
//   xvfb-run -a dbus-run-session build/release/bench/startup/startup_bench [rounds] [--never]
//       [--compare PROBE]...
// --never leaves out the pair with hardware acceleration always; --compare adds another build
// of startup_probe (with acceleration never), to weigh a change against the current build.
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "milestones.hpp"
#include "stats.hpp"
#include "support/test_ca.hpp"
#include "support/test_server.hpp"

namespace {

namespace fs = std::filesystem;
using bench::describe;
using bench::spread;

constexpr int default_rounds = 9;
constexpr double give_up_ms = 30'000;
constexpr double memory_after_paint_ms = 3'000;
constexpr double settle_limit_ms = 5'000;
constexpr int settle_pause_ms = 250;

// Phases in the order they happen; "exec" is 0.
constexpr const char* phases[] = {"main", "navigation-start", "dom-content-loaded", "bootstrap-asked",
                                  "bootstrap-answered", "first-contentful-paint", "text-shown"};
constexpr const char* phase_labels[] = {"main entered", "navigation start", "DOMContentLoaded", "bootstrap asked",
                                        "bootstrap answered", "first contentful paint", "first frame with text"};
constexpr const char* roles[] = {"ui", "web", "network", "other"};

struct Start {
  std::map<std::string, double> at;  // ms after exec
  std::string page;                  // the path shown at the first contentful paint
  bool bootstrap_failed = false;
  std::map<std::string, double> pss_mib;  // by role, "total", and "anon" and "file" of the total
  double ui_threads = 0;
};

// --- the processes of one start --------------------------------------------------------------

struct Process {
  pid_t pid;
  std::string name;
};

std::string read_line(const fs::path& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// The root and every process below it.
std::vector<Process> tree(pid_t root) {
  std::map<pid_t, pid_t> parent_of;
  DIR* proc = opendir("/proc");
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    const std::string stat = read_line(fs::path("/proc") / entry->d_name / "stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    parent_of[pid] = ppid;
  }
  closedir(proc);
  std::vector<Process> found{{root, ""}};
  for (std::size_t i = 0; i < found.size(); ++i) {
    for (auto [pid, ppid] : parent_of) {
      if (ppid == found[i].pid) found.push_back({pid, ""});
    }
  }
  for (Process& process : found) process.name = read_line(fs::path("/proc") / std::to_string(process.pid) / "comm");
  return found;
}

// The value of one "Key: value" line of a /proc file (the first number).
double proc_value(pid_t pid, const char* file, const std::string& key) {
  std::ifstream lines(fs::path("/proc") / std::to_string(pid) / file);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with(key)) return std::atof(line.c_str() + key.size());
  }
  return 0;
}

std::string role_of(const Process& process, pid_t root) {
  if (process.pid == root) return "ui";
  if (process.name.starts_with("WebKitWebProces")) return "web";
  if (process.name.starts_with("WebKitNetworkPr")) return "network";
  return "other";
}

void take_memory(Start& start, pid_t root) {
  for (const Process& process : tree(root)) {
    const double mib = proc_value(process.pid, "smaps_rollup", "Pss:") / 1024.0;
    start.pss_mib[role_of(process, root)] += mib;
    start.pss_mib["total"] += mib;
    start.pss_mib["anon"] += proc_value(process.pid, "smaps_rollup", "Pss_Anon:") / 1024.0;
    start.pss_mib["file"] += proc_value(process.pid, "smaps_rollup", "Pss_File:") / 1024.0;
  }
  start.ui_threads = proc_value(root, "status", "Threads:");
}

// Only a started subject's group: for a group id of -1 (a failed fork) kill() would signal
// process 1, which as root in a container ends the container; for 0 or 1, the benchmark's own
// group or every process.
int signal_group(pid_t group, int signal) {
  if (group < 2) {
    errno = ESRCH;
    return -1;
  }
  return kill(-group, signal);
}

// The web and network processes outlive the UI process for a moment; the next start must not
// meet them on the processors, whichever subject it is.
void settle(pid_t group) {
  const double until = epoch_ms() + settle_limit_ms;
  while (signal_group(group, 0) == 0 && epoch_ms() < until) {
    while (waitpid(-group, nullptr, WNOHANG) > 0) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  signal_group(group, SIGKILL);
  std::this_thread::sleep_for(std::chrono::milliseconds(settle_pause_ms));
}

// --- one start -------------------------------------------------------------------------------

struct Subject {
  std::string label;
  std::vector<std::string> argv;
  bool launcher;
  fs::path home;
  std::vector<Start> starts;
};

void enter_home(const fs::path& home) {
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
}

bool complete(const Start& start, bool launcher) {
  const bool painted = start.at.contains("first-contentful-paint") && !start.page.empty();
  return painted && (!launcher || start.at.contains("bootstrap-answered") || start.bootstrap_failed);
}

void read_stamp(Start& start, const std::string& line, double exec_at) {
  std::istringstream fields(line);
  std::string name, value;
  fields >> name >> value;
  if (name == "page") {
    start.page = value;
  } else if (name == "bootstrap-failed") {
    start.bootstrap_failed = true;
  } else if (!name.empty()) {
    start.at.try_emplace(name, std::atof(value.c_str()) - exec_at);
  }
}

// One start of the subject; nothing when it could not be started, with the reason printed.
std::optional<Start> measure(const Subject& subject, std::vector<std::string> extra = {}) {
  std::vector<std::string> argv = subject.argv;
  argv.insert(argv.end(), extra.begin(), extra.end());
  std::vector<char*> args;
  for (auto& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) {
    std::perror("startup_bench: cannot make a pipe for a subject");
    return std::nullopt;
  }
  const double exec_at = epoch_ms();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("startup_bench: cannot start a subject");
    close(out[0]);
    close(out[1]);
    return std::nullopt;
  }
  if (child == 0) {
    setpgid(0, 0);
    enter_home(subject.home);
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execv(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  Start start;
  std::string pending;
  while (!complete(start, subject.launcher) && epoch_ms() < exec_at + give_up_ms) {
    pollfd ready{out[0], POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char chunk[1024];
    const ssize_t got = read(out[0], chunk, sizeof chunk);
    if (got <= 0) break;
    pending.append(chunk, static_cast<std::size_t>(got));
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      read_stamp(start, pending.substr(0, end), exec_at);
      pending.erase(0, end + 1);
    }
  }
  const double painted = start.at.contains("text-shown") ? start.at["text-shown"] : 0;
  const double wait = painted + memory_after_paint_ms - (epoch_ms() - exec_at);
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
  take_memory(start, child);
  signal_group(child, SIGTERM);
  waitpid(child, nullptr, 0);
  close(out[0]);
  settle(child);
  return start;
}

// --- the figures -----------------------------------------------------------------------------

std::optional<double> phase(const Start& start, const std::string& name) {
  auto found = start.at.find(name);
  return found == start.at.end() ? std::nullopt : std::optional(found->second);
}

auto phase_of(const char* name) {
  return [name](const Start& start) { return phase(start, name); };
}

// The time from one phase to another within the same start.
auto between(const char* from, const char* to) {
  return [from, to](const Start& start) -> std::optional<double> {
    auto begun = phase(start, from);
    auto reached = phase(start, to);
    if (!begun || !reached) return std::nullopt;
    return *reached - *begun;
  };
}

// A phase as ms after the navigation start of its own start: the page's part, without the
// launch of the processes, which varies most on a loaded machine.
auto since_navigation(const char* name) { return between("navigation-start", name); }

// The PSS of a role, "total", "anon" or "file"; a role may have no process in a start.
auto pss_of(const char* part) {
  return [part](const Start& start) -> std::optional<double> {
    auto found = start.pss_mib.find(part);
    return found == start.pss_mib.end() ? std::nullopt : std::optional(found->second);
  };
}

// A cell: the median and range over the starts that have the value; "-" when none has it.
std::string cell(const Subject& subject, auto value_of, int decimals = 0) {
  std::vector<double> values;
  for (const Start& start : subject.starts) {
    if (auto value = value_of(start)) values.push_back(*value);
  }
  if (values.empty()) return "-";
  std::string text = describe(spread(values), decimals);
  if (values.size() != subject.starts.size()) text += " n=" + std::to_string(values.size());
  return text;
}

void print_row(const char* label, const std::vector<Subject>& subjects, auto value_of, int decimals = 0) {
  std::printf("  %-24s", label);
  for (const Subject& subject : subjects) std::printf(" %-22s", cell(subject, value_of, decimals).c_str());
  std::printf("\n");
}

void print_table(const std::vector<Subject>& subjects) {
  std::printf("  %-24s", "ms after exec");
  for (const Subject& subject : subjects) std::printf(" %-22s", subject.label.c_str());
  std::printf("\n");
  for (std::size_t i = 0; i < std::size(phases); ++i) print_row(phase_labels[i], subjects, phase_of(phases[i]));
  print_row("main to navigation start", subjects, between("main", "navigation-start"));
  std::printf("  ms after navigation start\n");
  for (std::size_t i = 2; i < std::size(phases); ++i) {
    const std::string label = std::string("  ") + phase_labels[i];
    print_row(label.c_str(), subjects, since_navigation(phases[i]));
  }
  print_row("PSS MiB, all processes", subjects, pss_of("total"), 1);
  for (const char* role : roles) {
    const std::string label = std::string("  ") + role;
    print_row(label.c_str(), subjects, pss_of(role), 1);
  }
  // Anonymous pages are the heaps, stacks and JIT code; file pages are the programs' and
  // libraries' code and data, clean and shared with any other process that maps them.
  print_row("  all, anonymous", subjects, pss_of("anon"), 1);
  print_row("  all, file-backed", subjects, pss_of("file"), 1);
  print_row("UI process threads", subjects,
            [](const Start& start) { return std::optional(start.ui_threads); });
}

// Round by round, `of(a) / of(b)` (or the difference), over the rounds where both have it.
bench::Spread paired(const Subject& a, const Subject& b, auto of, bool difference = false) {
  std::vector<double> values;
  for (std::size_t i = 0; i < a.starts.size() && i < b.starts.size(); ++i) {
    auto x = of(a.starts[i]);
    auto y = of(b.starts[i]);
    if (x && y && *y != 0) values.push_back(difference ? *x - *y : *x / *y);
  }
  return spread(values);
}

void print_goals(const Subject& launcher, const Subject& bare) {
  std::printf("  %s against %s, paired by round: median (min-max)\n", launcher.label.c_str(), bare.label.c_str());
  std::printf("    first contentful paint x %s   goal <= 1.20, stretch 1.10\n",
              describe(paired(launcher, bare, phase_of("first-contentful-paint")), 2).c_str());
  std::printf("    PSS, all processes     x %s   goal <= 1.10\n",
              describe(paired(launcher, bare, pss_of("total")), 2).c_str());
  std::printf("    first frame with text  x %s\n",
              describe(paired(launcher, bare, phase_of("text-shown")), 2).c_str());
  std::printf("    navigation start       + %s ms   goal <= +15 ms\n",
              describe(paired(launcher, bare, phase_of("navigation-start"), true), 0).c_str());
  std::printf("    paint after navigation + %s ms\n",
              describe(paired(launcher, bare, since_navigation("first-contentful-paint"), true), 0).c_str());
}

void print_against(const Subject& subject, const Subject& reference) {
  std::printf("  %s against %s, paired: first contentful paint x %s, text x %s, paint after navigation + %s ms, PSS x %s\n",
              subject.label.c_str(), reference.label.c_str(),
              describe(paired(subject, reference, phase_of("first-contentful-paint")), 2).c_str(),
              describe(paired(subject, reference, phase_of("text-shown")), 2).c_str(),
              describe(paired(subject, reference, since_navigation("first-contentful-paint"), true), 0).c_str(),
              describe(paired(subject, reference, pss_of("total")), 2).c_str());
}

// Every launcher start must be a later start that painted the home page after its bootstrap.
void print_checks(const std::vector<Subject>& subjects) {
  for (const Subject& subject : subjects) {
    if (!subject.launcher) continue;
    int wrong = 0;
    for (const Start& start : subject.starts) {
      auto answered = phase(start, "bootstrap-answered");
      auto painted = phase(start, "text-shown");
      if (start.bootstrap_failed || start.page != "/" || !answered || !painted || *painted < *answered) ++wrong;
    }
    if (wrong != 0) {
      std::printf("  WARNING: %d starts of %s did not paint the home page after a bootstrap answer\n", wrong,
                  subject.label.c_str());
    }
  }
}

struct Options {
  int rounds = default_rounds;
  bool both_policies = true;
  std::vector<std::string> compare;  // other builds of startup_probe, hardware acceleration never
};

Options read_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--never") {
      options.both_policies = false;
    } else if (arg == "--compare" && i + 1 < argc) {
      options.compare.push_back(argv[++i]);
    } else {
      options.rounds = std::max(1, std::atoi(argv[i]));
    }
  }
  return options;
}

int give_up(const fs::path& folder) {
  fs::remove_all(folder);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = read_options(argc, argv);
  // The web processes outlive their UI process; as their reaper, settle() can wait for them.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  // Without a session bus every start would launch one of its own, as no desktop does.
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
    std::fprintf(stderr, "startup_bench: no session bus; run it under dbus-run-session\n");
    return 2;
  }
  bv::test::TestCa ca;
  bv::test::TestServer server(ca.issue_loopback());
  server.on("POST", "/auth/device.php", [](const bv::test::RecordedRequest&) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto expires = std::chrono::duration_cast<std::chrono::seconds>(now).count() + 30 * 24 * 3600;
    return bv::test::Reply::json({{"ok", true}, {"device_id", 1}, {"token", "bench"}, {"expires_at", expires}});
  });
  server.otherwise(bv::test::Reply::json({{"ok", true}}));

  std::string folder_template = (fs::temp_directory_path() / "startup-bench-XXXXXX").string();
  if (mkdtemp(folder_template.data()) == nullptr) {
    std::perror("startup_bench: cannot make its folder");
    return 1;
  }
  const fs::path folder = folder_template;
  // The product's roots and the benchmark's own: the store then costs what it costs in the product.
  const fs::path roots = folder / "roots.pem";
  std::ofstream(roots) << std::ifstream(CA_BUNDLE).rdbuf() << ca.cert_pem();
  auto launcher = [&](std::string label, std::string program, std::vector<std::string> flags) {
    std::vector<std::string> argv{program, "--api", server.base_url(), "--roots", roots.string()};
    argv.insert(argv.end(), flags.begin(), flags.end());
    const fs::path home = folder / label;
    return Subject{std::move(label), std::move(argv), true, home, {}};
  };
  auto bare = [&](std::string label, std::vector<std::string> argv) {
    const fs::path home = folder / label;
    return Subject{std::move(label), std::move(argv), false, home, {}};
  };
  std::vector<Subject> subjects{launcher("launcher, never", PROBE, {}), bare("bare, never", {BARE})};
  for (const std::string& other : options.compare) {
    subjects.push_back(launcher(fs::path(other).filename().string() + ", never", other, {}));
  }
  if (options.both_policies) {
    subjects.push_back(launcher("launcher, always", PROBE, {"--gpu"}));
    subjects.push_back(bare("bare, always", {BARE, "--gpu"}));
  }

  const std::string load_before = bench::load_average();
  for (Subject& subject : subjects) {
    fs::create_directories(subject.home);
    if (!measure(subject, subject.launcher ? std::vector<std::string>{"--onboard"} : std::vector<std::string>{})) {
      return give_up(folder);
    }
  }
  // Each round begins with the next subject, so that no subject is always the one that
  // starts first or follows the same other subject.
  for (int round = 0; round < options.rounds; ++round) {
    for (std::size_t i = 0; i < subjects.size(); ++i) {
      Subject& subject = subjects[(round + i) % subjects.size()];
      auto start = measure(subject);
      if (!start) return give_up(folder);
      subject.starts.push_back(std::move(*start));
    }
  }
  const std::string load_after = bench::load_average();

  std::printf("start-up, %d rounds after a warm-up start each, subjects in turn, the first one rotating; median (min-max)\n", options.rounds);
  print_table(subjects);
  print_checks(subjects);
  print_goals(subjects[0], subjects[1]);
  for (std::size_t i = 0; i < options.compare.size(); ++i) {
    const Subject& other = subjects[2 + i];
    print_goals(other, subjects[1]);
    print_against(other, subjects[0]);
  }
  if (options.both_policies) {
    const Subject& launcher_always = subjects[subjects.size() - 2];
    const Subject& bare_always = subjects.back();
    print_goals(launcher_always, bare_always);
    std::printf("  hardware acceleration, paired by round:\n");
    print_against(launcher_always, subjects[0]);
    print_against(bare_always, subjects[1]);
  }
  std::printf("  load average (1, 5, 15 min): %s before, %s after; %u logical processors\n", load_before.c_str(),
              load_after.c_str(), std::thread::hardware_concurrency());
  fs::remove_all(folder);
  return 0;
}
