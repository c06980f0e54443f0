/*
 * Helpers behind read_arguments: a requested key is looked up in the argument object, converted to
 * its C++ type through the json_to_* converters, and any failure becomes the message the page's
 * call is rejected with.
 */
#include "commands/arguments.hpp"

namespace bv::arguments_detail {

std::optional<Json> take_member(Json& args, std::string_view key) {
  // A non-object args, such as null or an array, reads as every key absent, so each required key
  // fails as missing.
  if (!args.is_object()) return std::nullopt;
  auto found = args.find(key);
  if (found == args.end()) return std::nullopt;
  return std::move(*found);
}

std::expected<void, std::string> convert(Json&& value, std::string& out) {
  auto text = json_to_string(std::move(value));
  if (!text) return std::unexpected(std::move(text.error()));
  out = std::move(*text);
  return {};
}

std::expected<void, std::string> convert(Json&& value, std::int64_t& out) {
  auto number = json_to_i64(value);
  if (!number) return std::unexpected(std::move(number.error()));
  out = *number;
  return {};
}

std::expected<void, std::string> convert(Json&& value, bool& out) {
  auto flag = json_to_bool(value);
  if (!flag) return std::unexpected(std::move(flag.error()));
  out = *flag;
  return {};
}

ArgumentFailure missing_key(std::string_view command, std::string_view key) {
  // Example: command auth_login, key password gives "invalid argument `password` of command
  // `auth_login`: missing required key `password`".
  return wrong_value(command, key, "missing required key `" + std::string(key) + "`");
}

ArgumentFailure wrong_value(std::string_view command, std::string_view key, std::string reason) {
  return {"invalid argument `" + std::string(key) + "` of command `" + std::string(command) +
          "`: " + std::move(reason)};
}

}  // namespace bv::arguments_detail
