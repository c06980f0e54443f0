/*
 * Builds the fixed request headers and, when a token is given, the bearer Authorization header,
 * checking the token before it goes into any header.
 */
#include "services/http_client/headers.hpp"

#include <algorithm>

namespace bv {

namespace {

bool is_control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Tab passes; every other byte below 0x20 and DEL (0x7F) counts as a control character.
  return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

}  // namespace

Result<Headers> default_headers(const std::optional<std::string>& token) {
  Headers headers{
      {"Accept", "application/json"},
      {"X-Client-Kind", "desktop"},
      {"X-Client-Version", client_version},
  };
  if (token) {
    if (std::ranges::any_of(*token, is_control)) {
      return fail(AppError::BadInput{"token holds a control character and cannot be sent"});
    }
    headers.push_back({"Authorization", "Bearer " + *token});
  }
  return headers;
}

}  // namespace bv
