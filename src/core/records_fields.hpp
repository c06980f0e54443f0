#pragma once

// Internal to the record readers: the fields met so far and the texts of their failures.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/records.hpp"

namespace bv::records_detail {

struct UserDtoParts {
  std::optional<std::int64_t> id;
  std::optional<std::string> display_name;
  std::optional<std::string> username;
  std::optional<std::string> role;
};

// The record, or the missing-field text of the first field (in field order) not met.
[[nodiscard]] std::expected<UserDto, std::string> complete(UserDtoParts&& parts);

[[nodiscard]] std::string missing_field_text(std::string_view name);
[[nodiscard]] std::string duplicate_field_text(std::string_view name);
// "invalid length 3, expected struct UserDto with 4 elements"
[[nodiscard]] std::string invalid_length_text(std::size_t length, std::string_view record);

inline constexpr std::size_t record_fields = 4;

// The field called `name` in a record whose field names, in field order, are `names`.
template <class Field>
[[nodiscard]] std::optional<Field> field_named(const std::string_view (&names)[record_fields],
                                               std::string_view name) {
  for (std::size_t i = 0; i < record_fields; ++i) {
    if (names[i] == name) return static_cast<Field>(i);
  }
  return std::nullopt;
}

}  // namespace bv::records_detail
