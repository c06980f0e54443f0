#pragma once

#include <string>

#include "core/app_error.hpp"
#include "core/json.hpp"

namespace bv {

// A reply whose head arrived; the body is the bytes as sent, still content-coded, or
// AppError::Client when it could not be read to its end.
struct HttpReply {
  long status = 0;
  std::string content_encoding{};  // the head's Content-Encoding; empty when it names none
  Result<std::string> body;
};

// The accepted reply object (status 2xx and "ok" the boolean true), else the failure:
// Client for an unreadable, undecodable or non-JSON body (whatever the status), Api for the
// envelope.
[[nodiscard]] Result<Json> parse_api_response(HttpReply reply);

}  // namespace bv
