#pragma once

#include <cstddef>
#include <string>

namespace bv::http_testing {

// For tests only: while alive, requests go to `base_url` instead of the compiled-in one and
// TLS trusts only the certificates of `roots_pem` (empty: the built-in roots stay).
// Nothing in the program creates one, and nothing at run time can switch it on.
class ScopedClientOverride {
 public:
  ScopedClientOverride(std::string base_url, const std::string& roots_pem = {});
  ScopedClientOverride(const ScopedClientOverride&) = delete;
  ScopedClientOverride& operator=(const ScopedClientOverride&) = delete;
  ~ScopedClientOverride();
};

// How many certificates the built-in root store holds (built on first use, like a request would).
[[nodiscard]] std::size_t embedded_root_count();

}  // namespace bv::http_testing
