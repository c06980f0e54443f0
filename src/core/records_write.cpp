#include <string>

#include "core/records.hpp"

namespace bv {

namespace {

void append_integer(std::int64_t value, std::string& out) { out += std::to_string(value); }

void append_member_name(std::string_view name, std::string& out) {
  out += '"';
  out += name;
  out += "\":";
}

}  // namespace

void write_user_dto_json(const UserDto& user, std::string& out) {
  out += '{';
  append_member_name("id", out);
  append_integer(user.id, out);
  out += ',';
  append_member_name("display_name", out);
  append_json_string(user.display_name, out);
  out += ',';
  append_member_name("username", out);
  append_json_string(user.username, out);
  out += ',';
  append_member_name("role", out);
  append_json_string(user.role, out);
  out += '}';
}

void write_persisted_session_json(const PersistedSession& session, std::string& out) {
  out += '{';
  append_member_name("device_id", out);
  if (session.device_id) {
    append_integer(*session.device_id, out);
  } else {
    out += "null";
  }
  out += ',';
  append_member_name("token", out);
  append_json_string(session.token, out);
  out += ',';
  append_member_name("expires_at", out);
  append_integer(session.expires_at, out);
  out += ',';
  append_member_name("user", out);
  if (session.user) {
    write_user_dto_json(*session.user, out);
  } else {
    out += "null";
  }
  out += '}';
}

std::string session_response_body(PersistedSession&& session) {
  std::string out;
  write_persisted_session_json(session, out);
  return out;
}

PersistedSession clone_persisted_session(const PersistedSession& session) { return session; }

}  // namespace bv
