/*
 * Derives the Windows version texts from the registry's product name, build text and major
 * version. A build number at or above 22000 overrides both: the long text says "Windows 11 " where
 * the registry says "Windows 10 ", and the short text's major becomes 11.
 */
#include "platform/windows_version.hpp"

#include <charconv>

namespace bv {

namespace {

constexpr std::uint32_t first_windows_11_build = 22000;

std::optional<std::uint32_t> build_number(std::string_view build_text) {
  std::uint32_t value = 0;
  const char* end = build_text.data() + build_text.size();
  auto [stop, error] = std::from_chars(build_text.data(), end, value);
  // The whole text must be digits: "22000.1" or an empty text parses as no build, so it never
  // counts as Windows 11.
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

bool is_windows_11(std::string_view build_text) {
  auto build = build_number(build_text);
  return build && *build >= first_windows_11_build;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement is never searched again.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::optional<std::string> windows_long_version(std::optional<std::string> product_name,
                                                std::string_view build_text) {
  if (!product_name) return std::nullopt;
  std::string name = std::move(*product_name);
  while (!name.empty() && name.back() == '\0') name.pop_back();
  if (is_windows_11(build_text)) replace_all(name, "Windows 10 ", "Windows 11 ");
  return name;
}

std::string windows_short_version(std::optional<std::uint32_t> major_version, std::string_view build_text) {
  // Build "22621" gives "11 (22621)" whatever the major is; build "19045" with major 10 gives "10
  // (19045)"; an unparseable build with no major gives "0 (…)".
  std::uint32_t major = is_windows_11(build_text) ? 11 : major_version.value_or(0);
  return std::to_string(major) + " (" + std::string(build_text) + ")";
}

}  // namespace bv
