/*
 * Checks percent_encode on whole strings and percent_encode_char on single code points. Unreserved
 * ASCII letters, digits and "-._~" pass through, and every other byte becomes '%' plus two
 * uppercase hex digits, one group per UTF-8 byte.
 */
#include <gtest/gtest.h>

#include "services/http_client/http_client.hpp"

namespace bv {
namespace {

struct EncodeCase {
  const char* text;
  const char* encoded;
};

// Prints the encoded form, since the raw text may hold non-printing bytes.
void PrintTo(const EncodeCase& c, std::ostream* out) { *out << "encodes to \"" << c.encoded << "\""; }

class PercentEncode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(PercentEncode, EncodesEachUtf8ByteOfReservedCharacters) {
  EXPECT_EQ(percent_encode(GetParam().text), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PercentEncode,
    ::testing::Values(EncodeCase{"", ""}, EncodeCase{"a b", "a%20b"}, EncodeCase{"1+1", "1%2B1"},
                      EncodeCase{"a/b", "a%2Fb"}, EncodeCase{"\xC4\x8D", "%C4%8D"},
                      EncodeCase{"\xF0\x9F\x98\x80", "%F0%9F%98%80"},
                      EncodeCase{"AZaz09-._~", "AZaz09-._~"}, EncodeCase{"?&=#%", "%3F%26%3D%23%25"},
                      // Bytes that are not UTF-8 still travel, one group each.
                      EncodeCase{"\xFF" "a\xC4", "%FFa%C4"}));

TEST(PercentEncodeChar, KeepsUnreservedAndEncodesTheRest) {
  EXPECT_EQ(percent_encode_char(U'~'), "~");
  EXPECT_EQ(percent_encode_char(U' '), "%20");
  // The code point is first encoded as UTF-8: U+010D becomes bytes C4 8D, hence "%C4%8D".
  EXPECT_EQ(percent_encode_char(U'\u010D'), "%C4%8D");
  EXPECT_EQ(percent_encode_char(U'\U0001F600'), "%F0%9F%98%80");
}

}  // namespace
}  // namespace bv
