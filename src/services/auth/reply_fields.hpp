#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/app_error.hpp"
#include "core/json.hpp"
#include "core/records.hpp"

namespace bv {

// Top-level members of an accepted reply, read by the rules that device registration and
// sign-in share. The member readers never fail: an unusable member reads as absent.

// A JSON integer in the signed 64-bit range; a fraction, an exponent, a text or a larger
// integer is none.
[[nodiscard]] std::optional<std::int64_t> reply_integer(const Json& reply, std::string_view member);
// A user in object or array form; absent, null or unreadable is none.
[[nodiscard]] std::optional<UserDto> take_reply_user(Json& reply);

// The session a registration or sign-in reply gives: its "token" (else AppError::Generic
// with `missing_token_message`), "expires_at" (else 0) and "user", with `device_id`.
[[nodiscard]] Result<PersistedSession> session_from_reply(Json& reply, std::optional<std::int64_t> device_id,
                                                          const char* missing_token_message);

}  // namespace bv
