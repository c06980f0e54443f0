/*
 * Tests the UTF-8 helpers. decode_utf8 reads only the first sequence and yields its code point and
 * byte length. It refuses empty input, stray continuation bytes, overlong forms, surrogates,
 * values above U+10FFFF and sequences cut short. is_valid_utf8 applies those rules to a whole
 * text. append_utf8 must pick the shortest length at each boundary, so that decoding gives the
 * same code point back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/utf8.hpp"

namespace bv {
namespace {

TEST(Utf8, DecodesTheFirstSequenceOrRefusesIt) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<char32_t> code_point;  // none: refused
    // Checked only when a code point is expected; refused cases leave it at 0.
    std::size_t length = 0;
  };
  const Case cases[] = {
      {"ASCII, rest ignored", "a\xFF", U'a', 1},
      {"NUL is a character", std::string(1, '\0'), U'\0', 1},
      {"two bytes", "\xC4\x8D", U'\u010D', 2},
      {"three bytes", "\xE2\x82\xAC", U'\u20AC', 3},
      {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"largest", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
      {"empty", "", std::nullopt},
      {"lone continuation", "\x80", std::nullopt},
      {"overlong two (C0)", "\xC0\xAF", std::nullopt},
      {"overlong two (C1)", "\xC1\xBF", std::nullopt},
      {"overlong three", "\xE0\x9F\xBF", std::nullopt},
      {"overlong four", "\xF0\x8F\xBF\xBF", std::nullopt},
      {"surrogate", "\xED\xA0\x80", std::nullopt},
      {"above U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
      {"lead F5", "\xF5\x80\x80\x80", std::nullopt},
      {"cut short", "\xE2\x82", std::nullopt},
      {"continuation missing", "\xC4" "a", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto decoded = decode_utf8(c.bytes);
    ASSERT_EQ(decoded.has_value(), c.code_point.has_value()) << c.name;
    // A refused sequence has no code point or length to compare.
    if (!decoded) continue;
    EXPECT_EQ(decoded->code_point, *c.code_point) << c.name;
    EXPECT_EQ(decoded->length, c.length) << c.name;
  }
}

TEST(Utf8, ValidTextIsWellFormedThroughout) {
  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_TRUE(is_valid_utf8("Kuchy\xC5\x88-PC \xF0\x9F\x98\x80"));
  // A lead byte at the very end with its continuation missing makes the whole text invalid.
  EXPECT_FALSE(is_valid_utf8("Kuchy\xC5"));
  // The middle sequence falls in the surrogate range refused above, so one bad sequence spoils the
  // whole text.
  EXPECT_FALSE(is_valid_utf8("a\xED\xBF\xBFz"));
}

TEST(Utf8, EncodesEveryBoundaryAndDecodesItBack) {
  // Each pair is a code point at the edge of a length class and the byte count it must encode to.
  // D7FF and E000 sit on either side of the surrogate range, which is skipped.
  const std::pair<char32_t, std::size_t> boundaries[] = {
      {0x00, 1},   {0x7F, 1},   {0x80, 2},    {0x7FF, 2},    {0x800, 3},
      {0xD7FF, 3}, {0xE000, 3}, {0xFFFF, 3},  {0x10000, 4},  {0x10FFFF, 4},
  };
  for (auto [code_point, length] : boundaries) {
    std::string bytes;
    append_utf8(code_point, bytes);
    EXPECT_EQ(bytes.size(), length) << std::hex << static_cast<std::uint32_t>(code_point);
    const auto decoded = decode_utf8(bytes);
    ASSERT_TRUE(decoded.has_value()) << std::hex << static_cast<std::uint32_t>(code_point);
    EXPECT_EQ(decoded->code_point, code_point);
  }
}

}  // namespace
}  // namespace bv
