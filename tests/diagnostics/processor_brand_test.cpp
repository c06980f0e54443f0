#include <gtest/gtest.h>

#include "platform/processor_brand.hpp"

namespace bv {
namespace {

using namespace std::string_literals;

TEST(ProcessorBrandText, CutsAtFirstZeroWithoutTrimming) {
  std::string raw(48, '\0');
  raw.replace(0, 30, "  Intel(R) Xeon(R) CPU @ 2GHz ");
  raw[40] = 'x';  // after the first zero: ignored
  EXPECT_EQ(processor_brand_text(raw), "  Intel(R) Xeon(R) CPU @ 2GHz ");
  EXPECT_EQ(processor_brand_text(std::string(48, '\0')), "");
  EXPECT_EQ(processor_brand_text("AMD Ryzen\xff\0"s), "");
  EXPECT_EQ(processor_brand_text("Procesor \xc4\x8d\0"s), "Procesor \xc4\x8d");
  EXPECT_EQ(processor_brand_text("cut \xc4\0"s), "");  // a sequence broken by the zero
}

}  // namespace
}  // namespace bv
