#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

// What both start-up subjects print on standard output, one "name value" line each, for
// startup_bench: epoch milliseconds, except "page", the path shown at the first contentful paint.

inline double epoch_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

inline void print_stamp(const char* name) {
  std::printf("%s %.3f\n", name, epoch_ms());
  std::fflush(stdout);
}

inline void print_lines(std::string_view lines) {
  std::printf("%.*s\n", static_cast<int>(lines.size()), lines.data());
  std::fflush(stdout);
}

// The page-side probe: one report, once both the document and the first contentful paint are
// in, so that nothing is sent while the page is still starting. `reporter` takes the text.
inline std::string milestones_script(std::string_view reporter) {
  return "{\n  const report = " + std::string(reporter) + R"js(;
  const at = { 'navigation-start': performance.timeOrigin };
  const stamp = (name, ms) => {
    at[name] = performance.timeOrigin + ms;
    if (!('dom-content-loaded' in at) || !('first-contentful-paint' in at)) return;
    const lines = Object.entries(at).map(([key, value]) => key + ' ' + value.toFixed(3));
    report(lines.join('\n') + '\npage ' + location.pathname);
  };
  addEventListener('DOMContentLoaded', () => stamp('dom-content-loaded', performance.now()));
  new PerformanceObserver((list) => {
    for (const entry of list.getEntriesByName('first-contentful-paint')) stamp(entry.name, entry.startTime);
  }).observe({ type: 'paint', buffered: true });
}
)js";
}
