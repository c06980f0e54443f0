#pragma once

#include <string>
#include <string_view>

namespace bv {

// The processor's 48 brand-string bytes cut at the first zero byte, untrimmed; empty when
// they are not valid UTF-8.
[[nodiscard]] std::string processor_brand_text(std::string_view raw);

#if defined(__x86_64__) || defined(__i386__)
// The brand string of CPUID's three brand leaves, as processor_brand_text makes it; empty
// when the processor offers none.
[[nodiscard]] std::string cpuid_brand();
#endif

}  // namespace bv
