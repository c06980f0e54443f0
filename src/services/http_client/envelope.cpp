/*
 * Turns a finished HTTP reply into the server's accepted JSON object or an error. It checks four
 * stages in order: the transport read, the content decoding, the JSON parse, then the status and
 * "ok" flag. The first stage that fails returns its error unchanged, so a broken body is reported
 * before any status is looked at.
 */
#include "services/http_client/envelope.hpp"

#include "services/http_client/content_coding.hpp"

namespace bv {

namespace {

constexpr const char* default_code = "request_failed";

Result<Json> parse_json(const std::string& body) {
  auto value = parse_json_text(body);
  if (!value) return fail(AppError::Client{std::move(value.error())});
  return std::move(*value);
}

bool is_accepted(long status, const Json& value) {
  if (status < 200 || status > 299 || !value.is_object()) return false;
  const auto ok = value.find("ok");
  return ok != value.end() && ok->is_boolean() && ok->get<bool>();
}

std::optional<std::string> text_member(const Json& value, const char* name) {
  if (!value.is_object()) return std::nullopt;
  const auto member = value.find(name);
  if (member == value.end() || !member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

}  // namespace

Result<Json> parse_api_response(HttpReply reply) {
  const long status = reply.status;
  if (!reply.body) return fail(std::move(reply.body.error()));
  auto body = decode_content(reply.content_encoding, std::move(*reply.body));
  if (!body) return fail(std::move(body.error()));
  auto value = parse_json(*body);
  if (!value) return value;
  if (is_accepted(status, *value)) return value;
  // A refused reply supplies its own code and message when they are strings. For example,
  // {"ok":false,"error":"expired"} gives Api{"expired","expired"}, and a 500 with neither member
  // gives Api{"request_failed","request_failed"}.
  std::string code = text_member(*value, "error").value_or(default_code);
  std::string message = text_member(*value, "message").value_or(code);
  return fail(AppError::Api{std::move(code), std::move(message)});
}

}  // namespace bv
