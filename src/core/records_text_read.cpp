// UserDto and PersistedSession from JSON text: the session file's plaintext.

#include "core/records_fields.hpp"

namespace bv {

namespace {

using records_detail::UserDtoParts;
using Kind = JsonToken::Kind;

template <class Slot, class Value> JsonResult<void> store(Slot& slot, JsonResult<Value> read) {
  if (!read) return std::unexpected(std::move(read.error()));
  slot = std::move(*read);
  return {};
}

JsonResult<std::int64_t> i64_of(const JsonTextReader& reader, const JsonToken& token) {
  if (token.kind == Kind::integer) return token.integer;
  const std::string found = describe_json_token(token);
  const std::string text = token.kind == Kind::big_integer ? invalid_value_text(found, expected_i64)
                                                           : invalid_type_text(found, expected_i64);
  return std::unexpected(reader.failure_at(token.offset, text));
}

JsonResult<std::int64_t> read_i64(JsonTextReader& reader) {
  auto token = reader.next_token();
  if (!token) return std::unexpected(std::move(token.error()));
  return i64_of(reader, *token);
}

JsonResult<std::optional<std::int64_t>> read_optional_i64(JsonTextReader& reader) {
  auto token = reader.next_token();
  if (!token) return std::unexpected(std::move(token.error()));
  if (token->kind == Kind::null) return std::nullopt;
  return i64_of(reader, *token);
}

JsonResult<std::string> read_text(JsonTextReader& reader) {
  auto token = reader.next_token();
  if (!token) return std::unexpected(std::move(token.error()));
  if (token->kind == Kind::string) return std::move(token->text);
  return std::unexpected(
      reader.failure_at(token->offset, invalid_type_text(describe_json_token(*token), expected_string)));
}

JsonResult<void> read_user_field(JsonTextReader& reader, UserDtoParts& parts, UserDtoField field) {
  switch (field) {
    case UserDtoField::id: return store(parts.id, read_i64(reader));
    case UserDtoField::display_name: return store(parts.display_name, read_text(reader));
    case UserDtoField::username: return store(parts.username, read_text(reader));
    case UserDtoField::role: return store(parts.role, read_text(reader));
  }
  return {};
}

bool user_field_met(const UserDtoParts& parts, UserDtoField field) {
  switch (field) {
    case UserDtoField::id: return parts.id.has_value();
    case UserDtoField::display_name: return parts.display_name.has_value();
    case UserDtoField::username: return parts.username.has_value();
    case UserDtoField::role: return parts.role.has_value();
  }
  return false;
}

// A failure found at the closing bracket the reader has just passed.
JsonFailure failure_at_close(const JsonTextReader& reader, std::string_view text) {
  return reader.failure_at(reader.offset() - 1, text);
}

JsonResult<UserDto> completed(const JsonTextReader& reader, UserDtoParts&& parts) {
  auto user = records_detail::complete(std::move(parts));
  if (!user) return std::unexpected(failure_at_close(reader, user.error()));
  return std::move(*user);
}

JsonResult<void> wrong_length(const JsonTextReader& reader, JsonResult<std::size_t> count,
                              std::string_view record) {
  if (!count) return std::unexpected(std::move(count.error()));
  if (*count != records_detail::record_fields) {
    return std::unexpected(failure_at_close(reader, records_detail::invalid_length_text(*count, record)));
  }
  return {};
}

JsonResult<UserDto> read_user_dto_object(JsonTextReader& reader) {
  UserDtoParts parts;
  auto members = reader.read_members([&](std::string_view name, std::size_t at) -> JsonResult<void> {
    auto field = user_dto_field(name);
    if (!field) return reader.skip_value();
    if (user_field_met(parts, *field)) {
      return std::unexpected(reader.failure_at(at, records_detail::duplicate_field_text(name)));
    }
    return read_user_field(reader, parts, *field);
  });
  if (!members) return std::unexpected(std::move(members.error()));
  return completed(reader, std::move(parts));
}

JsonResult<UserDto> read_user_dto_array(JsonTextReader& reader) {
  UserDtoParts parts;
  auto count = reader.read_elements([&](std::size_t index) -> JsonResult<void> {
    if (index >= records_detail::record_fields) return reader.skip_value();
    return read_user_field(reader, parts, static_cast<UserDtoField>(index));
  });
  if (auto length = wrong_length(reader, std::move(count), user_dto_expected_text()); !length) {
    return std::unexpected(std::move(length.error()));
  }
  return completed(reader, std::move(parts));
}

JsonResult<UserDto> user_dto_starting_with(JsonTextReader& reader, const JsonToken& token) {
  if (token.kind == Kind::object) return read_user_dto_object(reader);
  if (token.kind == Kind::array) return read_user_dto_array(reader);
  return std::unexpected(
      reader.failure_at(token.offset, invalid_type_text(describe_json_token(token), user_dto_expected_text())));
}

// PersistedSession

enum class SessionField { device_id, token, expires_at, user };

std::optional<SessionField> session_field(std::string_view name) {
  if (name == "device_id") return SessionField::device_id;
  if (name == "token") return SessionField::token;
  if (name == "expires_at") return SessionField::expires_at;
  if (name == "user") return SessionField::user;
  return std::nullopt;
}

struct SessionParts {
  bool device_id_met = false;
  std::optional<std::int64_t> device_id;
  std::optional<std::string> token;
  std::optional<std::int64_t> expires_at;
  bool user_met = false;
  std::optional<UserDto> user;

  [[nodiscard]] bool met(SessionField field) const {
    switch (field) {
      case SessionField::device_id: return device_id_met;
      case SessionField::token: return token.has_value();
      case SessionField::expires_at: return expires_at.has_value();
      case SessionField::user: return user_met;
    }
    return false;
  }
};

JsonResult<void> read_session_field(JsonTextReader& reader, SessionParts& parts, SessionField field) {
  switch (field) {
    case SessionField::device_id:
      parts.device_id_met = true;
      return store(parts.device_id, read_optional_i64(reader));
    case SessionField::token: return store(parts.token, read_text(reader));
    case SessionField::expires_at: return store(parts.expires_at, read_i64(reader));
    case SessionField::user:
      parts.user_met = true;
      return store(parts.user, read_optional_user_dto_json(reader));
  }
  return {};
}

JsonResult<PersistedSession> completed(const JsonTextReader& reader, SessionParts&& parts) {
  if (!parts.token) return std::unexpected(failure_at_close(reader, records_detail::missing_field_text("token")));
  if (!parts.expires_at) {
    return std::unexpected(failure_at_close(reader, records_detail::missing_field_text("expires_at")));
  }
  return PersistedSession{.device_id = parts.device_id,
                          .token = std::move(*parts.token),
                          .expires_at = *parts.expires_at,
                          .user = std::move(parts.user)};
}

JsonResult<PersistedSession> read_session_object(JsonTextReader& reader) {
  SessionParts parts;
  auto members = reader.read_members([&](std::string_view name, std::size_t at) -> JsonResult<void> {
    auto field = session_field(name);
    if (!field) return reader.skip_value();
    if (parts.met(*field)) {
      return std::unexpected(reader.failure_at(at, records_detail::duplicate_field_text(name)));
    }
    return read_session_field(reader, parts, *field);
  });
  if (!members) return std::unexpected(std::move(members.error()));
  return completed(reader, std::move(parts));
}

JsonResult<PersistedSession> read_session_array(JsonTextReader& reader) {
  SessionParts parts;
  auto count = reader.read_elements([&](std::size_t index) -> JsonResult<void> {
    if (index >= records_detail::record_fields) return reader.skip_value();
    return read_session_field(reader, parts, static_cast<SessionField>(index));
  });
  if (auto length = wrong_length(reader, std::move(count), persisted_session_expected_text()); !length) {
    return std::unexpected(std::move(length.error()));
  }
  return completed(reader, std::move(parts));
}

}  // namespace

JsonResult<UserDto> read_user_dto_json(JsonTextReader& reader) {
  auto token = reader.next_token();
  if (!token) return std::unexpected(std::move(token.error()));
  return user_dto_starting_with(reader, *token);
}

JsonResult<std::optional<UserDto>> read_optional_user_dto_json(JsonTextReader& reader) {
  auto token = reader.next_token();
  if (!token) return std::unexpected(std::move(token.error()));
  if (token->kind == Kind::null) return std::nullopt;
  return user_dto_starting_with(reader, *token);
}

JsonResult<PersistedSession> read_persisted_session_json(JsonTextReader& reader) {
  auto token = reader.next_token();
  if (!token) return std::unexpected(std::move(token.error()));
  if (token->kind == Kind::object) return read_session_object(reader);
  if (token->kind == Kind::array) return read_session_array(reader);
  return std::unexpected(reader.failure_at(
      token->offset, invalid_type_text(describe_json_token(*token), persisted_session_expected_text())));
}

JsonResult<PersistedSession> persisted_session_from_text(std::string_view text) {
  JsonTextReader reader(text);
  auto session = read_persisted_session_json(reader);
  if (!session) return session;
  if (auto end = reader.expect_end(); !end) return std::unexpected(std::move(end.error()));
  return session;
}

}  // namespace bv
