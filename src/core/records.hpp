#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/json_text_reader.hpp"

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

// Writers: compact, field order, absent optionals as null, texts escaped only where JSON
// requires it (UTF-8 stays as it is).
void write_user_dto_json(const UserDto& user, std::string& out);
void write_persisted_session_json(const PersistedSession& session, std::string& out);
[[nodiscard]] std::string session_response_body(PersistedSession&& session);
// A whole copy, token and user included: how a session goes into and out of the lock.
[[nodiscard]] PersistedSession clone_persisted_session(const PersistedSession& session);

// Readers accept the object form (members in any order, unknown ones skipped) and the array
// form (exactly the four fields in field order).

// From a parsed value (the "user" member of a server reply). A parsed object has already
// lost duplicate names, so only the text readers can report them.
[[nodiscard]] JsonResult<UserDto> user_dto_from_value(Json&& value);
[[nodiscard]] JsonResult<UserDto> read_user_dto_map(Json&& object);
[[nodiscard]] JsonResult<UserDto> read_user_dto_seq(Json&& array);

// From JSON text at the reader's position; failures carry line and column.
[[nodiscard]] JsonResult<UserDto> read_user_dto_json(JsonTextReader& reader);
[[nodiscard]] JsonResult<std::optional<UserDto>> read_optional_user_dto_json(JsonTextReader& reader);
[[nodiscard]] JsonResult<PersistedSession> read_persisted_session_json(JsonTextReader& reader);

// The whole text as one session record, nothing but blanks after it (the session file).
[[nodiscard]] JsonResult<PersistedSession> persisted_session_from_text(std::string_view text);

// Building blocks shared by both kinds of reader.
enum class UserDtoField { id, display_name, username, role };
[[nodiscard]] std::optional<UserDtoField> user_dto_field(std::string_view name);
[[nodiscard]] std::string_view user_dto_expected_text();           // "struct UserDto"
[[nodiscard]] std::string_view persisted_session_expected_text();  // "struct PersistedSession"

}  // namespace bv
