#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bv {

// How the Windows reader turns the CurrentVersion registry values into version texts.
// Plain functions so the rules hold (and are tested) on every build machine.

// "ProductName" without trailing zero characters; from build 22000 on, "Windows 10 " reads
// "Windows 11 " (the registry kept the old name). None when the value could not be read.
[[nodiscard]] std::optional<std::string> windows_long_version(std::optional<std::string> product_name,
                                                              std::string_view build_text);

// "<major> (<build>)": major 11 from build 22000 on, else "CurrentMajorVersionNumber" or 0.
[[nodiscard]] std::string windows_short_version(std::optional<std::uint32_t> major_version,
                                                std::string_view build_text);

}  // namespace bv
