/*
 * Serializes UserDto and PersistedSession as compact JSON objects, appended to a caller's string.
 * RecordWriter writes `{` when it is constructed and must be closed explicitly. member() puts a
 * comma before every member but the first, and returns the string so the caller appends the value.
 * A nested record is written by giving that returned string to a second writer, which opens and
 * closes its own braces at that point. Members always appear in the order of the calls.
 */
#include <string>

#include "core/records.hpp"

namespace bv {

namespace {

// Appends one record object member by member, in the order called.
class RecordWriter {
 public:
  explicit RecordWriter(std::string& out) : out_(out) { out_ += '{'; }

  // The member's name and colon; the caller appends the value.
  std::string& member(std::string_view name) {
    // first_ puts the comma between members, never before the first: `{"id":1` and then
    // `,"display_name":`.
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += name;
    out_ += "\":";
    return out_;
  }
  void integer(std::string_view name, std::int64_t value) { member(name) += std::to_string(value); }
  void text(std::string_view name, std::string_view value) { append_json_string(value, member(name)); }
  void null(std::string_view name) { member(name) += "null"; }
  void close() { out_ += '}'; }

 private:
  std::string& out_;
  bool first_ = true;
};

}  // namespace

void write_user_dto_json(const UserDto& user, std::string& out) {
  RecordWriter record(out);
  record.integer("id", user.id);
  record.text("display_name", user.display_name);
  record.text("username", user.username);
  record.text("role", user.role);
  record.close();
}

void write_persisted_session_json(const PersistedSession& session, std::string& out) {
  RecordWriter record(out);
  // An absent device_id is written as an explicit null, so the member is always present; the text
  // reader reads null back as no device_id.
  if (session.device_id) {
    record.integer("device_id", *session.device_id);
  } else {
    record.null("device_id");
  }
  record.text("token", session.token);
  record.integer("expires_at", session.expires_at);
  if (session.user) {
    // The nested writer appends straight after `"user":` in the same string, and its close() ends
    // the inner object before the outer close().
    write_user_dto_json(*session.user, record.member("user"));
  } else {
    record.null("user");
  }
  record.close();
}

std::string session_response_body(PersistedSession&& session) {
  std::string out;
  write_persisted_session_json(session, out);
  return out;
}

PersistedSession clone_persisted_session(const PersistedSession& session) { return session; }

}  // namespace bv
