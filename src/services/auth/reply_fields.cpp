#include "services/auth/reply_fields.hpp"

namespace bv {

namespace {

// The member's value, or null when absent or the reply is no object (const or not).
template <class J>
auto* member_of(J& reply, std::string_view member) {
  decltype(&*reply.begin()) none = nullptr;
  if (!reply.is_object()) return none;
  auto found = reply.find(member);
  return found == reply.end() ? none : &*found;
}

}  // namespace

std::optional<std::int64_t> reply_integer(const Json& reply, std::string_view member) {
  const Json* found = member_of(reply, member);
  if (found == nullptr) return std::nullopt;
  auto value = json_to_i64(*found);
  if (!value) return std::nullopt;
  return *value;
}

std::optional<std::string> take_reply_text(Json& reply, std::string_view member) {
  Json* value = member_of(reply, member);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return std::move(value->get_ref<std::string&>());
}

std::optional<UserDto> take_reply_user(Json& reply) {
  Json* value = member_of(reply, "user");
  if (value == nullptr || value->is_null()) return std::nullopt;
  auto user = user_dto_from_value(std::move(*value));
  if (!user) return std::nullopt;  // an unreadable user is no user, not a failure
  return std::move(*user);
}

}  // namespace bv
