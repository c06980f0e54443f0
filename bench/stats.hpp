#pragma once

// Medians and ranges of repeated measurements, and the machine's load, for the benchmarks
// that print them: a shared machine makes single figures and means meaningless.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

struct Spread {
  double median = 0;
  double min = 0;
  double max = 0;
};

// The median (the mean of the middle two for an even count) and the range; zeros when empty.
inline Spread spread(std::vector<double> values) {
  if (values.empty()) return {};
  std::ranges::sort(values);
  const std::size_t mid = values.size() / 2;
  const double median = values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
  return {median, values.front(), values.back()};
}

// "median (min-max)".
inline std::string describe(const Spread& s, int decimals = 1) {
  char text[96];
  std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", decimals, s.median, decimals, s.min, decimals, s.max);
  return text;
}

// The first three fields of /proc/loadavg: runnable processes over 1, 5 and 15 minutes.
inline std::string load_average() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace bench
