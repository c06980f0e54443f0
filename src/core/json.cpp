/*
 * JSON helpers the native side shares: compact writing, a depth-guarded parse of outside text, a
 * hand-written string escaper, and readers that turn parsed values into i64, string or bool.
 * Failure texts are built from a description of the value met plus an expected text. Argument and
 * record failures therefore read alike.
 */
#include "core/json.hpp"

#include <array>
#include <charconv>
#include <limits>

namespace bv {

std::string to_compact_json(const Json& value) {
  // Indent -1 gives compact output, and the replace handler substitutes the replacement character
  // for invalid UTF-8 instead of throwing.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// Counts brackets outside strings; in valid JSON that is exactly the nesting.
bool nests_deeper_than(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // A backslash skips the following byte, so an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

}  // namespace

std::expected<Json, std::string> parse_json_text(std::string_view text) {
  // The depth check runs before parsing, so text with 600 opening brackets is refused without
  // building any value.
  if (nests_deeper_than(text, json_nesting_limit)) {
    return std::unexpected("JSON nested deeper than " + std::to_string(json_nesting_limit) + " levels");
  }
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    return std::unexpected(e.what());
  }
}

namespace {

// The escape for a byte that cannot stand as it is, or nullptr.
const char* short_escape(char c) {
  switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: return nullptr;
  }
}

void append_control_escape(unsigned char c, std::string& out) {
  constexpr std::string_view hex = "0123456789abcdef";
  out += "\\u00";
  out += hex[c >> 4U];
  out += hex[c & 0xFU];
}

}  // namespace

void append_json_string(std::string_view text, std::string& out) {
  out += '"';
  for (char c : text) {
    if (const char* escape = short_escape(c)) {
      out += escape;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      append_control_escape(static_cast<unsigned char>(c), out);
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string describe_json_float(double value) {
  std::array<char, 32> digits{};
  auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  // When to_chars fails, the end is the buffer start, so the text is empty.
  std::string text(digits.data(), ec == std::errc() ? end : digits.data());
  // An integral double gets ".0", so 7.0 reads "floating point `7.0`" and not "7". The letter n
  // keeps "nan" and "inf" unsuffixed.
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return "floating point `" + text + "`";
}

std::string describe_json_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case Json::value_t::number_float: return describe_json_float(value.get<double>());
    case Json::value_t::string: return "string " + to_compact_json(value);
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "byte array";
  }
}

std::string invalid_type_text(std::string_view found, std::string_view expected) {
  return "invalid type: " + std::string(found) + ", expected " + std::string(expected);
}

std::string invalid_value_text(std::string_view found, std::string_view expected) {
  return "invalid value: " + std::string(found) + ", expected " + std::string(expected);
}

std::expected<std::int64_t, std::string> json_to_i64(const Json& value) {
  // Signed integers pass directly. Unsigned ones fit only up to INT64_MAX, so 9223372036854775808
  // gives an invalid value text, while a float or a string gives an invalid type text.
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    auto unsigned_value = value.get<std::uint64_t>();
    if (unsigned_value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(unsigned_value);
    }
    return std::unexpected(invalid_value_text(describe_json_value(value), expected_i64));
  }
  return std::unexpected(invalid_type_text(describe_json_value(value), expected_i64));
}

std::expected<std::string, std::string> json_to_string(Json&& value) {
  if (!value.is_string()) {
    return std::unexpected(invalid_type_text(describe_json_value(value), expected_string));
  }
  // The string is moved out of the consumed value rather than copied.
  return std::move(value.get_ref<std::string&>());
}

std::expected<bool, std::string> json_to_bool(const Json& value) {
  if (!value.is_boolean()) {
    return std::unexpected(invalid_type_text(describe_json_value(value), expected_boolean));
  }
  return value.get<bool>();
}

}  // namespace bv
