#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

// The text parsers behind the Linux system information reader.

// PRETTY_NAME of an os-release file (shell-style quoting undone; the last assignment wins).
[[nodiscard]] std::optional<std::string> os_release_pretty_name(std::string_view text);

// The processor's 48 brand-string bytes cut at the first zero byte, untrimmed; empty when
// they are not valid UTF-8.
[[nodiscard]] std::string processor_brand_text(std::string_view raw);

// One brand per "processor" block of /proc/cpuinfo: its "model name", or empty.
[[nodiscard]] std::vector<std::string> cpuinfo_brands(std::string_view cpuinfo);

}  // namespace bv
