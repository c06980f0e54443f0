#pragma once

#include <string>
#include <string_view>

#include "core/app_error.hpp"

namespace bv {

// The body before the server coded it, by the head's Content-Encoding: a gzip body counts only
// once its stream has ended with a valid trailer; a body without a coding is kept as it is.
// Broken gzip data, or a coding other than gzip, is AppError::Client.
[[nodiscard]] Result<std::string> decode_content(std::string_view content_encoding, std::string body);

}  // namespace bv
