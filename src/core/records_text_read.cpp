// UserDto and PersistedSession from JSON text: the session file's plaintext.

#include "core/records_fields.hpp"

namespace bv {

namespace {

using records_detail::UserDtoParts;
using Kind = JsonToken::Kind;

// Moves a successful read into its slot, or returns the read's failure unchanged and leaves the
// slot as it was.
template <class Slot, class Value> JsonResult<void> store(Slot& slot, JsonResult<Value> read) {
  if (!read) return std::unexpected(std::move(read.error()));
  slot = std::move(*read);
  return {};
}

// Accepts only a token that already fits in 64 bits. An integer too large for that (big_integer)
// is reported as a bad value, and any other kind as a bad type. Both failures point at the token's
// own offset.
JsonResult<std::int64_t> i64_of(const JsonTextReader& reader, const JsonToken& token) {
  if (token.kind == Kind::integer) return token.integer;
  const std::string found = describe_json_token(token);
  const std::string text = token.kind == Kind::big_integer ? invalid_value_text(found, expected_i64)
                                                           : invalid_type_text(found, expected_i64);
  return std::unexpected(reader.failure_at(token.offset, text));
}

// Takes the next token and requires a 64-bit integer; a failure from the tokenizer itself is
// passed on as it is.
JsonResult<std::int64_t> read_i64(JsonTextReader& reader) {
  auto token = reader.next_token();
  if (!token) return std::unexpected(std::move(token.error()));
  return i64_of(reader, *token);
}

// Works like read_i64, except that a JSON null gives an empty optional instead of a failure.
JsonResult<std::optional<std::int64_t>> read_optional_i64(JsonTextReader& reader) {
  auto token = reader.next_token();
  if (!token) return std::unexpected(std::move(token.error()));
  if (token->kind == Kind::null) return std::nullopt;
  return i64_of(reader, *token);
}

// Only a string token is accepted, and its text is moved out of the token.
JsonResult<std::string> read_text(JsonTextReader& reader) {
  auto token = reader.next_token();
  if (!token) return std::unexpected(std::move(token.error()));
  if (token->kind == Kind::string) return std::move(token->text);
  return std::unexpected(
      reader.failure_at(token->offset, invalid_type_text(describe_json_token(*token), expected_string)));
}

// A failure found at the closing bracket the reader has just passed.
JsonFailure failure_at_close(const JsonTextReader& reader, std::string_view text) {
  // For `{"a":1}` read from offset 0, offset() is 7 once the `}` is passed, so the failure points
  // at 6, the brace itself.
  return reader.failure_at(reader.offset() - 1, text);
}

// What the object and array readers below need to know of one record.
struct UserDtoText {
  using Value = UserDto;
  using Field = UserDtoField;
  using Parts = UserDtoParts;

  // A name this record does not know gives none, and read_object then skips that member's value.
  static std::optional<Field> field(std::string_view name) { return user_dto_field(name); }
  static std::string_view expected() { return user_dto_expected_text(); }

  // A filled optional marks a field as already read, and read_object refuses a second member for
  // it.
  static bool met(const Parts& parts, Field field) {
    switch (field) {
      case Field::id: return parts.id.has_value();
      case Field::display_name: return parts.display_name.has_value();
      case Field::username: return parts.username.has_value();
      case Field::role: return parts.role.has_value();
    }
    return false;
  }

  // The member name has already been consumed, or in array form the position stands for it, so
  // this reads only the value, straight into its slot.
  static JsonResult<void> read(JsonTextReader& reader, Parts& parts, Field field) {
    switch (field) {
      case Field::id: return store(parts.id, read_i64(reader));
      case Field::display_name: return store(parts.display_name, read_text(reader));
      case Field::username: return store(parts.username, read_text(reader));
      case Field::role: return store(parts.role, read_text(reader));
    }
    return {};
  }

  // The whole record has been read by now, so a failure from records_detail::complete is placed at
  // the closing bracket.
  static JsonResult<Value> complete(const JsonTextReader& reader, Parts&& parts) {
    auto user = records_detail::complete(std::move(parts));
    if (!user) return std::unexpected(failure_at_close(reader, user.error()));
    return std::move(*user);
  }
};

// The order matters: read_array casts an element index to this enum. Element 0 is device_id, 1 is
// token, 2 is expires_at and 3 is user, and field() lists the names in this same order.
enum class SessionField { device_id, token, expires_at, user };

struct SessionText {
  using Value = PersistedSession;
  using Field = SessionField;
  // device_id and user may be null, so an empty optional cannot tell a null member from an absent
  // one. The *_met flags record that the member was seen, which the duplicate check needs.
  struct Parts {
    bool device_id_met = false;
    std::optional<std::int64_t> device_id;
    std::optional<std::string> token;
    std::optional<std::int64_t> expires_at;
    bool user_met = false;
    std::optional<UserDto> user;
  };

  static std::optional<Field> field(std::string_view name) {
    static constexpr std::string_view names[] = {"device_id", "token", "expires_at", "user"};
    return records_detail::field_named<Field>(names, name);
  }
  static std::string_view expected() { return persisted_session_expected_text(); }

  static bool met(const Parts& parts, Field field) {
    switch (field) {
      case Field::device_id: return parts.device_id_met;
      case Field::token: return parts.token.has_value();
      case Field::expires_at: return parts.expires_at.has_value();
      case Field::user: return parts.user_met;
    }
    return false;
  }

  static JsonResult<void> read(JsonTextReader& reader, Parts& parts, Field field) {
    switch (field) {
      // The flag is set before the value is read, so a null device_id still counts as met and a
      // second device_id member is refused.
      case Field::device_id:
        parts.device_id_met = true;
        return store(parts.device_id, read_optional_i64(reader));
      case Field::token: return store(parts.token, read_text(reader));
      case Field::expires_at: return store(parts.expires_at, read_i64(reader));
      // As with device_id, a null user still marks the member as seen.
      case Field::user:
        parts.user_met = true;
        return store(parts.user, read_optional_user_dto_json(reader));
    }
    return {};
  }

  // Only token and expires_at are required. device_id and user stay empty when they are absent or
  // null, and a missing required field is reported at the closing brace.
  static JsonResult<Value> complete(const JsonTextReader& reader, Parts&& parts) {
    if (!parts.token) return std::unexpected(failure_at_close(reader, records_detail::missing_field_text("token")));
    if (!parts.expires_at) {
      return std::unexpected(failure_at_close(reader, records_detail::missing_field_text("expires_at")));
    }
    return PersistedSession{.device_id = parts.device_id,
                            .token = std::move(*parts.token),
                            .expires_at = *parts.expires_at,
                            .user = std::move(parts.user)};
  }
};

// Object form: members in any order, unknown ones skipped, a repeated field refused.
template <class Record> JsonResult<typename Record::Value> read_object(JsonTextReader& reader) {
  // Parts start empty and the callback fills them as members arrive. For
  // {"token":"a","token":"b"}, the second "token" is refused at the offset the reader passes with
  // that name.
  typename Record::Parts parts;
  auto members = reader.read_members([&](std::string_view name, std::size_t at) -> JsonResult<void> {
    auto field = Record::field(name);
    // An unknown member's value is skipped and never stored in parts.
    if (!field) return reader.skip_value();
    if (Record::met(parts, *field)) {
      return std::unexpected(reader.failure_at(at, records_detail::duplicate_field_text(name)));
    }
    return Record::read(reader, parts, *field);
  });
  // A failure inside a member, or in the object's syntax, is returned before any check for missing
  // fields.
  if (!members) return std::unexpected(std::move(members.error()));
  return Record::complete(reader, std::move(parts));
}

// Array form: exactly the fields, in field order.
template <class Record> JsonResult<typename Record::Value> read_array(JsonTextReader& reader) {
  // Position decides the field: element 0 fills the first field, element 1 the second, and so on.
  typename Record::Parts parts;
  auto count = reader.read_elements([&](std::size_t index) -> JsonResult<void> {
    // Extra elements are skipped rather than refused here, so the reader still reaches the closing
    // bracket. An array one element too long then gets a count that differs from record_fields and
    // fails at the `]` below.
    if (index >= records_detail::record_fields) return reader.skip_value();
    return Record::read(reader, parts, static_cast<typename Record::Field>(index));
  });
  if (!count) return std::unexpected(std::move(count.error()));
  // A short array also fails here, before complete runs, so it reports its length rather than a
  // missing field.
  if (*count != records_detail::record_fields) {
    return std::unexpected(
        failure_at_close(reader, records_detail::invalid_length_text(*count, Record::expected())));
  }
  return Record::complete(reader, std::move(parts));
}

// The first token has already been taken from the reader. `{` selects the object form and `[` the
// array form; anything else is a type error at that token's offset.
template <class Record>
JsonResult<typename Record::Value> read_record(JsonTextReader& reader, const JsonToken& token) {
  if (token.kind == Kind::object) return read_object<Record>(reader);
  if (token.kind == Kind::array) return read_array<Record>(reader);
  return std::unexpected(
      reader.failure_at(token.offset, invalid_type_text(describe_json_token(token), Record::expected())));
}

}  // namespace

JsonResult<UserDto> read_user_dto_json(JsonTextReader& reader) {
  auto token = reader.next_token();
  if (!token) return std::unexpected(std::move(token.error()));
  return read_record<UserDtoText>(reader, *token);
}

// A null gives no user, which is how a PersistedSession's user member comes to be empty.
JsonResult<std::optional<UserDto>> read_optional_user_dto_json(JsonTextReader& reader) {
  auto token = reader.next_token();
  if (!token) return std::unexpected(std::move(token.error()));
  if (token->kind == Kind::null) return std::nullopt;
  return read_record<UserDtoText>(reader, *token);
}

JsonResult<PersistedSession> read_persisted_session_json(JsonTextReader& reader) {
  auto token = reader.next_token();
  if (!token) return std::unexpected(std::move(token.error()));
  return read_record<SessionText>(reader, *token);
}

// Parses the whole plaintext of a session file: exactly one record and nothing after it.
JsonResult<PersistedSession> persisted_session_from_text(std::string_view text) {
  JsonTextReader reader(text);
  auto session = read_persisted_session_json(reader);
  // A failure in the record itself is returned before the trailing-text check runs.
  if (!session) return session;
  // Text left over after a well-read record fails here, so a record followed by a second value is
  // rejected.
  if (auto end = reader.expect_end(); !end) return std::unexpected(std::move(end.error()));
  return session;
}

}  // namespace bv
