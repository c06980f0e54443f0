/*
 * Maps UserDto field names to their enum position and builds the failure texts the record readers
 * share. complete turns the fields gathered so far into a record once all four are present.
 */
#include "core/records_fields.hpp"

namespace bv {

std::optional<UserDtoField> user_dto_field(std::string_view name) {
  static constexpr std::string_view names[] = {"id", "display_name", "username", "role"};
  // The names are listed in enum order, so the index found is the enum value: "username" gives
  // UserDtoField::username.
  return records_detail::field_named<UserDtoField>(names, name);
}

std::string_view user_dto_expected_text() { return "struct UserDto"; }
std::string_view persisted_session_expected_text() { return "struct PersistedSession"; }

}  // namespace bv

namespace bv::records_detail {

std::string missing_field_text(std::string_view name) { return "missing field `" + std::string(name) + "`"; }

std::string duplicate_field_text(std::string_view name) {
  return "duplicate field `" + std::string(name) + "`";
}

std::string invalid_length_text(std::size_t length, std::string_view record) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(record) + " with " +
         std::to_string(record_fields) + " elements";
}

std::expected<UserDto, std::string> complete(UserDtoParts&& parts) {
  // Fields are checked in field order, so when both id and role are missing, the text names only
  // id.
  if (!parts.id) return std::unexpected(missing_field_text("id"));
  if (!parts.display_name) return std::unexpected(missing_field_text("display_name"));
  if (!parts.username) return std::unexpected(missing_field_text("username"));
  if (!parts.role) return std::unexpected(missing_field_text("role"));
  return UserDto{.id = *parts.id,
                 .display_name = std::move(*parts.display_name),
                 .username = std::move(*parts.username),
                 .role = std::move(*parts.role)};
}

}  // namespace bv::records_detail
