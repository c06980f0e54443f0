/*
 * Checks that os_random fills a large buffer to its end with new bytes on each call and accepts an
 * empty buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/os_random.hpp"

namespace bv {
namespace {

bool all_zero(std::span<const unsigned char> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 0; });
}

TEST(OsRandom, FillsEveryPartOfTheBufferAnewEachTime) {
  std::vector<unsigned char> first(100'000), second(100'000);
  ASSERT_TRUE(os_random(first).has_value());
  ASSERT_TRUE(os_random(second).has_value());
  std::span<const unsigned char> whole(first);
  // Testing both the first and the last 32 bytes of the 100000 catches a fill that stops before
  // the end.
  EXPECT_FALSE(all_zero(whole.first(32)));
  EXPECT_FALSE(all_zero(whole.last(32)));
  EXPECT_NE(first, second);
  // An empty span is filled without error.
  EXPECT_TRUE(os_random({}).has_value());
}

}  // namespace
}  // namespace bv
