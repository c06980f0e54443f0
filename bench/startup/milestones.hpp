#pragma once

#include <string>
#include <string_view>

// The page-side probe of both start-up subjects: it calls `report(name, msSinceTimeOrigin)`,
// which each subject defines in `reporter`, for the navigation start, the document, the first
// frame (two frames after the document is ready, spinner or not) and the paint entries.
inline std::string milestones_script(std::string_view reporter) {
  return "{\n  const report = " + std::string(reporter) + R"js(;
  report('navigation-start', 0);
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) report(entry.name, entry.startTime);
  }).observe({ type: 'paint', buffered: true });
  addEventListener('DOMContentLoaded', () => {
    report('dom-content-loaded', performance.now());
    requestAnimationFrame(() => requestAnimationFrame(() => report('first-frame', performance.now())));
  });
}
)js";
}
