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

// A JSON text, taken out of the reply.
std::optional<std::string> take_reply_text(Json& reply, std::string_view member) {
  Json* value = member_of(reply, member);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return std::move(value->get_ref<std::string&>());
}

}  // namespace

std::optional<std::int64_t> reply_integer(const Json& reply, std::string_view member) {
  const Json* found = member_of(reply, member);
  if (found == nullptr) return std::nullopt;
  auto value = json_to_i64(*found);
  if (!value) return std::nullopt;
  return *value;
}

std::optional<UserDto> take_reply_user(Json& reply) {
  Json* value = member_of(reply, "user");
  if (value == nullptr || value->is_null()) return std::nullopt;
  auto user = user_dto_from_value(std::move(*value));
  if (!user) return std::nullopt;  // an unreadable user is no user, not a failure
  return std::move(*user);
}

Result<PersistedSession> session_from_reply(Json& reply, std::optional<std::int64_t> device_id,
                                            const char* missing_token_message) {
  auto token = take_reply_text(reply, "token");
  if (!token) return fail(AppError::Generic{missing_token_message});
  PersistedSession session;
  session.device_id = device_id;
  session.token = std::move(*token);
  session.expires_at = reply_integer(reply, "expires_at").value_or(0);
  session.user = take_reply_user(reply);
  return session;
}

}  // namespace bv
