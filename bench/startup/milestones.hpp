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

// The page-side probe: one report, once the document, the first contentful paint and the first
// frame that holds text are in, so that nothing is sent while the page is still starting. A
// spinner may be the first contentful paint; "text-shown" is when the page's own words are.
// `reporter` takes the text.
inline std::string milestones_script(std::string_view reporter) {
  return "{\n  const report = " + std::string(reporter) + R"js(;
  const at = { 'navigation-start': performance.timeOrigin };
  const wanted = ['dom-content-loaded', 'first-contentful-paint', 'text-shown'];
  const stamp = (name, ms) => {
    at[name] = performance.timeOrigin + ms;
    if (!wanted.every((key) => key in at)) return;
    const lines = Object.entries(at).map(([key, value]) => key + ' ' + value.toFixed(3));
    report(lines.join('\n') + '\npage ' + location.pathname);
  };
  const hasText = () => {
    if (!document.body) return false;
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const parent = node.parentElement.tagName;
      if (parent !== 'SCRIPT' && parent !== 'STYLE' && node.data.trim() !== '') return true;
    }
    return false;
  };
  const watcher = new MutationObserver(() => {
    if (!hasText()) return;
    watcher.disconnect();
    requestAnimationFrame(() => stamp('text-shown', performance.now()));
  });
  watcher.observe(document, { childList: true, subtree: true, characterData: true });
  addEventListener('DOMContentLoaded', () => stamp('dom-content-loaded', performance.now()));
  new PerformanceObserver((list) => {
    for (const entry of list.getEntriesByName('first-contentful-paint')) stamp(entry.name, entry.startTime);
  }).observe({ type: 'paint', buffered: true });
}
)js";
}
