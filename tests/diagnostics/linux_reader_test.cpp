#include <gtest/gtest.h>

#include "platform/system_info_linux.hpp"

namespace bv {
namespace {

using namespace std::string_literals;

TEST(OsReleasePrettyName, UndoesQuotingAndTakesTheLastAssignment) {
  EXPECT_EQ(os_release_pretty_name("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
            "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME='Fedora Linux 40'"), "Fedora Linux 40");
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME=Arch"), "Arch");
  EXPECT_EQ(os_release_pretty_name(R"(PRETTY_NAME="Say \"hi\" \\ \$HOME")"), R"(Say "hi" \ $HOME)");
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME=\"Old\"\nPRETTY_NAME=\"New\"\n"), "New");
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME=\"\"\n"), "");
  EXPECT_EQ(os_release_pretty_name("PRETTY_NAME=\"Crlf\"\r\n"), "Crlf");
  EXPECT_EQ(os_release_pretty_name("NAME=x\n#PRETTY_NAME=\"commented\"\nXPRETTY_NAME=y\n"), std::nullopt);
  EXPECT_EQ(os_release_pretty_name(""), std::nullopt);
}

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

TEST(CpuinfoBrands, OneEntryPerProcessorBlock) {
  const char* cpuinfo =
      "processor\t: 0\nmodel name\t: Cortex Thing\nflags\t: a b\n\n"
      "processor\t: 1\nBogoMIPS\t: 50\n\n";
  EXPECT_EQ(cpuinfo_brands(cpuinfo), (std::vector<std::string>{"Cortex Thing", ""}));
  EXPECT_TRUE(cpuinfo_brands("").empty());
}

}  // namespace
}  // namespace bv
