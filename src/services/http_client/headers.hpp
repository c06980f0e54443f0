#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/app_error.hpp"
#include "core/version.hpp"

namespace bv {

struct Header {
  std::string name;
  std::string value;
};
using Headers = std::vector<Header>;

inline constexpr const char* client_version = BV_VERSION;
inline constexpr const char* user_agent = "VivavaziVavuzov/" BV_VERSION;

// Accept, X-Client-Kind, X-Client-Version and, with a token, Authorization "Bearer <token>".
// A token that a header cannot carry (a control character) is refused here, so it can never
// split the request.
[[nodiscard]] Result<Headers> default_headers(const std::optional<std::string>& token);

}  // namespace bv
