#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace bv {

struct UserDto {
  std::int64_t id = 0;
  std::string display_name;
  std::string username;
  std::string role;
  bool operator==(const UserDto&) const = default;
};

struct PersistedSession {
  std::optional<std::int64_t> device_id;
  std::string token;
  std::int64_t expires_at = 0;
  std::optional<UserDto> user;
  bool operator==(const PersistedSession&) const = default;
};

// A failure of the JSON layer while reading a record; callers turn it into AppError::Json
// or drop it.
struct JsonFailure {
  std::string message;
};
template <class T> using JsonResult = std::expected<T, JsonFailure>;

// Writers: compact, field order, absent optionals as null.
void write_user_dto_json(const UserDto& user, std::string& out);
void write_persisted_session_json(const PersistedSession& session, std::string& out);
[[nodiscard]] std::string session_response_body(PersistedSession&& session);
[[nodiscard]] PersistedSession clone_persisted_session(const PersistedSession& session);

// Readers from a parsed value (object or array form).
[[nodiscard]] JsonResult<UserDto> user_dto_from_value(Json&& value);

// Readers from JSON text; failures carry line and column.
class JsonTextReader;
[[nodiscard]] JsonResult<UserDto> read_user_dto_json(JsonTextReader& reader);
[[nodiscard]] JsonResult<std::optional<UserDto>> read_optional_user_dto_json(JsonTextReader& reader);
[[nodiscard]] JsonResult<PersistedSession> read_persisted_session_json(JsonTextReader& reader);

// The whole text as one session record, nothing but blanks after it (the session file).
[[nodiscard]] JsonResult<PersistedSession> persisted_session_from_text(std::string_view text);

}  // namespace bv
