#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/app_error.hpp"
#include "core/records.hpp"
#include "runtime/task.hpp"
#include "services/auth/auth_state.hpp"

namespace bv {

// Part of every fingerprint the program has ever sent: changing it gives every computer a
// new identity on the server, so it never changes.
inline constexpr std::string_view fingerprint_prefix = "brenvolt-support-device|";
static_assert(fingerprint_prefix.size() == 24 && fingerprint_prefix.back() == '|');

// Whole seconds since the Unix epoch, the fraction dropped; 0 for any time before it.
[[nodiscard]] std::int64_t unix_seconds(std::chrono::system_clock::time_point time);
// Fresh: it expires more than 60 s after `now`.
[[nodiscard]] bool is_fresh(const PersistedSession& session, std::int64_t now);

// SHA-256 in lower-case hex of prefix, host (`computer_name`), "|", user (`user_name`).
[[nodiscard]] std::string device_fingerprint();

// The session stored in "session.enc", or none for any failure on the way (no folder, no
// file, wrong key, damaged or unreadable content); the file is never touched.
[[nodiscard]] Task<std::optional<PersistedSession>> load_session_file();

// A fresh session: the held one, else the stored one, else a new device registration
// (saved, then held).
[[nodiscard]] Task<Result<PersistedSession>> bootstrap_session(AuthState state);

}  // namespace bv
