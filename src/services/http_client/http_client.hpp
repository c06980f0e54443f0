#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/app_error.hpp"
#include "core/json.hpp"
#include "runtime/task.hpp"

namespace bv {

// The support server's base URL, fixed at build time: "https://" + host + "/api".
[[nodiscard]] std::string_view api_base_url();

// One request each; the accepted reply object (status 2xx and "ok" true) or the failure.
[[nodiscard]] Task<Result<Json>> api_get(std::string path, std::optional<std::string> token);
[[nodiscard]] Task<Result<Json>> api_post(std::string path, std::optional<std::string> token, Json body);

// Query values: unreserved ASCII passes, everything else as %XX per UTF-8 byte.
[[nodiscard]] std::string percent_encode(std::string_view text);
[[nodiscard]] std::string percent_encode_char(char32_t character);

}  // namespace bv
