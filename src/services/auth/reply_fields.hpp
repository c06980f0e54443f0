#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/records.hpp"

namespace bv {

// Top-level members of an accepted reply, read by the rules that device registration and
// sign-in share. None of them fails: an unusable member reads as absent.

// A JSON integer in the signed 64-bit range; a fraction, an exponent, a text or a larger
// integer is none.
[[nodiscard]] std::optional<std::int64_t> reply_integer(const Json& reply, std::string_view member);
// A JSON text, taken out of the reply.
[[nodiscard]] std::optional<std::string> take_reply_text(Json& reply, std::string_view member);
// A user in object or array form; absent, null or unreadable is none.
[[nodiscard]] std::optional<UserDto> take_reply_user(Json& reply);

}  // namespace bv
