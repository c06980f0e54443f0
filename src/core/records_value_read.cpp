// UserDto from an already parsed value: the "user" member of a server reply.

#include "core/records_fields.hpp"

namespace bv {

namespace {

using records_detail::UserDtoParts;

// Converts one already parsed value into the slot for its field. The conversion's error text is
// returned bare, because a parsed value carries no offset into text.
std::expected<void, std::string> set_field(UserDtoParts& parts, UserDtoField field, Json&& value) {
  auto store = [](auto& slot, auto read) -> std::expected<void, std::string> {
    if (!read) return std::unexpected(std::move(read.error()));
    slot = std::move(*read);
    return {};
  };
  switch (field) {
    case UserDtoField::id: return store(parts.id, json_to_i64(value));
    case UserDtoField::display_name: return store(parts.display_name, json_to_string(std::move(value)));
    case UserDtoField::username: return store(parts.username, json_to_string(std::move(value)));
    case UserDtoField::role: return store(parts.role, json_to_string(std::move(value)));
  }
  return {};
}

// Turns the error text from records_detail::complete into a JsonFailure built from that text
// alone.
JsonResult<UserDto> finish(std::expected<UserDto, std::string> user) {
  if (!user) return std::unexpected(JsonFailure{std::move(user.error())});
  return std::move(*user);
}

}  // namespace

// Members may come in any order, and names user_dto_field does not know are passed over. The loop
// stops at the first conversion failure.
JsonResult<UserDto> read_user_dto_map(Json&& object) {
  UserDtoParts parts;
  for (auto& [name, value] : object.items()) {
    auto field = user_dto_field(name);
    if (!field) continue;  // released with the object, unread
    if (auto set = set_field(parts, *field, std::move(value)); !set) {
      return std::unexpected(JsonFailure{std::move(set.error())});
    }
  }
  return finish(records_detail::complete(std::move(parts)));
}

JsonResult<UserDto> read_user_dto_seq(Json&& array) {
  // The length is checked before any element is read, so an array with one element too many or too
  // few fails without converting anything.
  if (array.size() != records_detail::record_fields) {
    return std::unexpected(
        JsonFailure{records_detail::invalid_length_text(array.size(), user_dto_expected_text())});
  }
  UserDtoParts parts;
  for (std::size_t i = 0; i < records_detail::record_fields; ++i) {
    // Element i fills field i, so the array's order must match UserDtoField's order.
    if (auto set = set_field(parts, static_cast<UserDtoField>(i), std::move(array[i])); !set) {
      return std::unexpected(JsonFailure{std::move(set.error())});
    }
  }
  return finish(records_detail::complete(std::move(parts)));
}

// The array form is tried first, then the object form; any other kind of value fails with its
// description.
JsonResult<UserDto> user_dto_from_value(Json&& value) {
  if (value.is_array()) return read_user_dto_seq(std::move(value));
  if (value.is_object()) return read_user_dto_map(std::move(value));
  return std::unexpected(JsonFailure{invalid_type_text(describe_json_value(value), user_dto_expected_text())});
}

}  // namespace bv
