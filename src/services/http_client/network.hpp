#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "services/http_client/client.hpp"
#include "services/http_client/envelope.hpp"
#include "runtime/task.hpp"

namespace bv {

// One request in flight: the handle and everything it points at live and die together.
struct Transfer {
  std::string request_body;
  HeaderList headers;
  std::string response_body;
  bool head_arrived = false;
  std::array<char, CURL_ERROR_SIZE> error_text{};
  EasyHandle easy;  // declared after what it points at, so it is released first
  std::move_only_function<void(Result<HttpReply>)> done;
};

// Runs a prepared transfer on the network thread and resumes the caller on its own executor.
// Failing before the reply head arrived is AppError::Network with libcurl's description;
// failing later leaves the head's status and an AppError::Client body.
[[nodiscard]] Task<Result<HttpReply>> perform(std::unique_ptr<Transfer> transfer);

}  // namespace bv
