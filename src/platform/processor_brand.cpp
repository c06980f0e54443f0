/*
 * Reads the processor brand string on x86 from CPUID and cleans it with processor_brand_text,
 * which also works on bytes from any other source.
 */
#include "platform/processor_brand.hpp"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "core/utf8.hpp"

namespace bv {

std::string processor_brand_text(std::string_view raw) {
  std::string_view brand = raw.substr(0, raw.find('\0'));
  return is_valid_utf8(brand) ? std::string(brand) : std::string();
}

#if defined(__x86_64__) || defined(__i386__)
std::string cpuid_brand() {
  unsigned regs[4] = {};
  // Leaf 0x80000000 reports the highest extended leaf; below 0x80000004 the three brand leaves do
  // not exist.
  if (__get_cpuid(0x80000000u, &regs[0], &regs[1], &regs[2], &regs[3]) == 0 || regs[0] < 0x80000004u) {
    return {};
  }
  char raw[48] = {};
  for (unsigned leaf = 0; leaf < 3; ++leaf) {
    __get_cpuid(0x80000002u + leaf, &regs[0], &regs[1], &regs[2], &regs[3]);
    // Each leaf gives 16 bytes from its four registers in order, so three leaves fill the 48
    // bytes.
    std::copy_n(reinterpret_cast<const char*>(regs), sizeof regs, raw + leaf * sizeof regs);
  }
  return processor_brand_text(std::string_view(raw, sizeof raw));
}
#endif

}  // namespace bv
