/*
 * Tests the helpers that build the Windows version texts. windows_long_version renames "Windows 10
 * " to "Windows 11 " in the product name when the build is a plain decimal number from 22000 that
 * fits in 32 bits. windows_short_version writes the major version and the build text in
 * parentheses. The major becomes 0 if it is absent and 11 from build 22000.
 */
#include <gtest/gtest.h>

#include "platform/windows_version.hpp"

namespace bv {
namespace {

using namespace std::string_literals;

struct LongCase {
  std::optional<std::string> product_name;
  const char* build;
  std::optional<std::string> expected;
};

TEST(WindowsLongVersion, RenamesTenToElevenFromBuild22000) {
  // Trailing zero characters are dropped from the name before renaming, every occurrence is
  // replaced, and a sign, empty text or non-digits leave the name unchanged.
  const LongCase cases[] = {
      {"Windows 10 Pro", "22631", "Windows 11 Pro"},
      {"Windows 10 Pro", "22000", "Windows 11 Pro"},
      {"Windows 10 Pro", "21999", "Windows 10 Pro"},
      {"Windows 10 Pro", "19045", "Windows 10 Pro"},
      {"Windows 10 Pro", "abc", "Windows 10 Pro"},
      {"Windows 10 Pro", "", "Windows 10 Pro"},
      {"Windows 10 Pro", "+22000", "Windows 10 Pro"},
      {"Windows 10 Pro", "4294967296", "Windows 10 Pro"},  // beyond 32 bits: not a build number
      {"Windows 10 Home / Windows 10 Pro", "22621", "Windows 11 Home / Windows 11 Pro"},
      {"Windows 10", "22621", "Windows 10"},  // the blank is part of what is replaced
      {"Windows 10 Pro\0\0"s, "22621", "Windows 11 Pro"},
      {"Windows 10 Pro\0\0"s, "19045", "Windows 10 Pro"},
      {"", "22621", ""},
      {std::nullopt, "22621", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windows_long_version(c.product_name, c.build), c.expected)
        << c.product_name.value_or("(none)") << " / " << c.build;
  }
}

TEST(WindowsShortVersion, IsMajorAndBuildInParentheses) {
  EXPECT_EQ(windows_short_version(10, "19045"), "10 (19045)");
  // A stored major of 10 is reported as 11 once the build reaches 22000.
  EXPECT_EQ(windows_short_version(10, "22631"), "11 (22631)");
  EXPECT_EQ(windows_short_version(std::nullopt, "22000"), "11 (22000)");
  EXPECT_EQ(windows_short_version(std::nullopt, "19045"), "0 (19045)");
  // A build text that is not a number is copied unchanged and the major is kept.
  EXPECT_EQ(windows_short_version(6, "x1"), "6 (x1)");
  EXPECT_EQ(windows_short_version(std::nullopt, ""), "0 ()");
}

}  // namespace
}  // namespace bv
