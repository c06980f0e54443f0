/*
 * A JSON tokenizer over a string_view with one cursor, pos_. next_token reads scalars whole but
 * only opens objects and arrays. read_members and read_elements then step through open_container,
 * read_key and after_item, with a callback reading each value. skip_value walks one whole value
 * under a depth limit. Every failure text ends with the line and column of the byte where it was
 * found.
 */
#include "core/json_text_reader.hpp"

#include <algorithm>
#include <charconv>

#include "core/json.hpp"
#include "core/utf8.hpp"

namespace bv {

namespace {

// Deeper nesting in a skipped value is refused rather than risking the stack.
constexpr int max_depth = 128;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a non-hex byte, which read_hex4 turns into "invalid escape".
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string describe_json_token(const JsonToken& token) {
  switch (token.kind) {
    case JsonToken::Kind::null: return "null";
    case JsonToken::Kind::boolean: return token.boolean ? "boolean `true`" : "boolean `false`";
    case JsonToken::Kind::integer: return "integer `" + std::to_string(token.integer) + "`";
    case JsonToken::Kind::big_integer: return "integer `" + token.text + "`";
    case JsonToken::Kind::floating: return describe_json_float(token.floating);
    case JsonToken::Kind::string: return "string " + to_compact_json(Json(token.text));
    case JsonToken::Kind::object: return "map";
    case JsonToken::Kind::array: return "sequence";
  }
  // Reached only if the kind holds a value outside the enumerators.
  return "value";
}

JsonFailure JsonTextReader::failure_at(std::size_t offset, std::string_view message) const {
  // Offsets past the end are clamped, so EOF failures report the position just after the last
  // byte.
  offset = std::min(offset, text_.size());
  const std::string_view before = text_.substr(0, offset);
  const auto line = 1 + std::count(before.begin(), before.end(), '\n');
  const auto line_start = before.rfind('\n');
  // Columns count bytes from 1 after the last line feed. For "{\n  x" at offset 4, the line is 2
  // and the column is 3.
  const auto column = offset - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
  return {std::string(message) + " at line " + std::to_string(line) + " column " +
          std::to_string(column)};
}

void JsonTextReader::skip_blanks() {
  while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
}

JsonResult<JsonToken> JsonTextReader::next_token() {
  skip_blanks();
  // Reaching the end here means a value was required but none remained.
  if (pos_ >= text_.size()) return std::unexpected(failure_here("EOF while parsing a value"));
  JsonToken token;
  token.offset = pos_;
  switch (text_[pos_]) {
    // Only the opening bracket is consumed; the caller must follow with read_members or
    // read_elements.
    case '{': ++pos_; token.kind = JsonToken::Kind::object; return token;
    case '[': ++pos_; token.kind = JsonToken::Kind::array; return token;
    case '"': {
      auto text = read_string();
      if (!text) return std::unexpected(std::move(text.error()));
      token.kind = JsonToken::Kind::string;
      token.text = std::move(*text);
      return token;
    }
    case 'n':
      if (auto read = read_literal("null"); !read) return std::unexpected(std::move(read.error()));
      // The token's kind defaults to null, so only the literal's bytes need checking.
      return token;
    case 't':
    case 'f': {
      token.kind = JsonToken::Kind::boolean;
      token.boolean = text_[pos_] == 't';
      if (auto read = read_literal(token.boolean ? "true" : "false"); !read) {
        return std::unexpected(std::move(read.error()));
      }
      return token;
    }
    default:
      // A leading minus or digit starts a number. Any other byte, a stray closing bracket
      // included, is "expected value".
      if (text_[pos_] == '-' || is_digit(text_[pos_])) return read_number();
      return std::unexpected(failure_here("expected value"));
  }
}

JsonResult<void> JsonTextReader::read_literal(std::string_view literal) {
  // substr stops at the end of the text, so a truncated "nul" compares unequal and fails.
  if (text_.substr(pos_, literal.size()) != literal) return std::unexpected(failure_here("expected value"));
  pos_ += literal.size();
  return {};
}

JsonResult<JsonToken> JsonTextReader::read_number() {
  JsonToken token;
  token.offset = pos_;
  std::size_t end = pos_;
  auto digits = [&] {
    const std::size_t from = end;
    while (end < text_.size() && is_digit(text_[end])) ++end;
    return end > from;
  };
  // Indexing without a bound check relies on next_token having already checked that pos_ is in
  // range.
  if (text_[end] == '-') ++end;
  // A leading zero takes no further integer digits. In "012" the number ends after the 0, and "12"
  // is left for the next read to reject.
  if (end < text_.size() && text_[end] == '0') {
    ++end;
  } else if (!digits()) {
    return std::unexpected(failure_at(end, "invalid number"));
  }
  // Any fraction or exponent makes the value floating, so "1.0" and "1e2" are floats even though
  // they are integral.
  bool fraction_or_exponent = false;
  if (end < text_.size() && text_[end] == '.') {
    ++end;
    if (!digits()) return std::unexpected(failure_at(end, "invalid number"));
    fraction_or_exponent = true;
  }
  if (end < text_.size() && (text_[end] == 'e' || text_[end] == 'E')) {
    ++end;
    if (end < text_.size() && (text_[end] == '+' || text_[end] == '-')) ++end;
    if (!digits()) return std::unexpected(failure_at(end, "invalid number"));
    fraction_or_exponent = true;
  }
  const char* first = text_.data() + pos_;
  const char* last = text_.data() + end;
  if (fraction_or_exponent) {
    auto [ptr, ec] = std::from_chars(first, last, token.floating);
    // from_chars reports values such as 1e400 as out of range. The failure is placed at the
    // number's start, because pos_ has not moved yet.
    if (ec != std::errc() || ptr != last) return std::unexpected(failure_here("number out of range"));
    token.kind = JsonToken::Kind::floating;
  } else if (auto [ptr, ec] = std::from_chars(first, last, token.integer); ec == std::errc()) {
    token.kind = JsonToken::Kind::integer;
  } else {
    token.kind = JsonToken::Kind::big_integer;
    token.text.assign(first, last);
  }
  pos_ = end;
  return token;
}

JsonResult<std::string> JsonTextReader::read_string() {
  ++pos_;  // the opening quote
  std::string out;
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"') {
      ++pos_;
      return out;
    }
    if (c == '\\') {
      if (auto read = read_escape(out); !read) return std::unexpected(std::move(read.error()));
    } else if (byte < 0x20) {
      return std::unexpected(failure_here("control character (\\u0000-\\u001F) found while parsing a string"));
    } else if (byte < 0x80) {
      out += c;
      ++pos_;
    } else {
      // Multi-byte sequences are validated by decode_utf8 and then copied byte for byte, so the
      // output keeps the bytes as written.
      const auto decoded = decode_utf8(text_.substr(pos_));
      if (!decoded) return std::unexpected(failure_here("invalid UTF-8 in string"));
      out.append(text_.substr(pos_, decoded->length));
      pos_ += decoded->length;
    }
  }
  return std::unexpected(failure_here("EOF while parsing a string"));
}

JsonResult<void> JsonTextReader::read_escape(std::string& out) {
  ++pos_;  // the backslash
  if (pos_ >= text_.size()) return std::unexpected(failure_here("EOF while parsing a string"));
  // The escape letter is consumed here, so an unknown one is reported at pos_ - 1, the letter
  // itself.
  const char c = text_[pos_++];
  switch (c) {
    case '"': out += '"'; return {};
    case '\\': out += '\\'; return {};
    case '/': out += '/'; return {};
    case 'b': out += '\b'; return {};
    case 'f': out += '\f'; return {};
    case 'n': out += '\n'; return {};
    case 'r': out += '\r'; return {};
    case 't': out += '\t'; return {};
    case 'u': break;
    default: return std::unexpected(failure_at(pos_ - 1, "invalid escape"));
  }
  auto unit = read_hex4();
  if (!unit) return std::unexpected(std::move(unit.error()));
  std::uint32_t code_point = *unit;
  // A low surrogate with no high surrogate before it cannot stand alone.
  if (code_point >= 0xDC00 && code_point <= 0xDFFF) {
    return std::unexpected(failure_here("lone trailing surrogate in hex escape"));
  }
  if (code_point >= 0xD800 && code_point <= 0xDBFF) {
    if (text_.substr(pos_, 2) != "\\u") {
      return std::unexpected(failure_here("lone leading surrogate in hex escape"));
    }
    pos_ += 2;
    auto low = read_hex4();
    if (!low) return std::unexpected(std::move(low.error()));
    if (*low < 0xDC00 || *low > 0xDFFF) {
      return std::unexpected(failure_here("lone leading surrogate in hex escape"));
    }
    code_point = 0x10000 + ((code_point - 0xD800) << 10) + (*low - 0xDC00);
  }
  append_utf8(code_point, out);
  return {};
}

JsonResult<std::uint32_t> JsonTextReader::read_hex4() {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i, ++pos_) {
    if (pos_ >= text_.size()) return std::unexpected(failure_here("EOF while parsing a string"));
    const int digit = hex_value(text_[pos_]);
    if (digit < 0) return std::unexpected(failure_here("invalid escape"));
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

JsonResult<bool> JsonTextReader::open_container(char close) {
  skip_blanks();
  if (pos_ < text_.size() && text_[pos_] == close) {
    ++pos_;
    // false means the container was empty and its closer is already consumed; true means an item
    // follows.
    return false;
  }
  return true;
}

JsonResult<bool> JsonTextReader::after_item(char close) {
  skip_blanks();
  if (pos_ >= text_.size()) {
    return std::unexpected(failure_here(close == '}' ? "EOF while parsing an object" : "EOF while parsing a list"));
  }
  const char c = text_[pos_];
  if (c == close) {
    ++pos_;
    return false;
  }
  if (c != ',') {
    return std::unexpected(failure_here(close == '}' ? "expected `,` or `}`" : "expected `,` or `]`"));
  }
  ++pos_;
  skip_blanks();
  // A comma directly before the closer, as in [1,], is refused.
  if (pos_ < text_.size() && text_[pos_] == close) return std::unexpected(failure_here("trailing comma"));
  return true;
}

JsonResult<JsonTextReader::Key> JsonTextReader::read_key() {
  skip_blanks();
  if (pos_ >= text_.size()) return std::unexpected(failure_here("EOF while parsing an object"));
  if (text_[pos_] != '"') return std::unexpected(failure_here("key must be a string"));
  // The offset is that of the key's opening quote, which read_members hands to the member
  // callback.
  Key key{.name = {}, .offset = pos_};
  auto name = read_string();
  if (!name) return std::unexpected(std::move(name.error()));
  key.name = std::move(*name);
  skip_blanks();
  if (pos_ >= text_.size()) return std::unexpected(failure_here("EOF while parsing an object"));
  if (text_[pos_] != ':') return std::unexpected(failure_here("expected `:`"));
  ++pos_;
  // The cursor is left just after the colon, at the member's value.
  return key;
}

JsonResult<void> JsonTextReader::skip_value() { return skip_value(0); }

JsonResult<void> JsonTextReader::skip_value(int depth) {
  auto token = next_token();
  if (!token) return std::unexpected(std::move(token.error()));
  return skip_rest(*token, depth);
}

JsonResult<void> JsonTextReader::skip_rest(const JsonToken& token, int depth) {
  const bool container = token.kind == JsonToken::Kind::object || token.kind == JsonToken::Kind::array;
  if (!container) return {};
  // Only containers are depth-tested. Containers at depths 0 to 127 pass, and the next opening
  // bracket fails, reported at its own offset.
  if (depth >= max_depth) return std::unexpected(failure_at(token.offset, "recursion limit exceeded"));
  if (token.kind == JsonToken::Kind::object) {
    return read_members([&](std::string_view, std::size_t) { return skip_value(depth + 1); });
  }
  // When skipping, only the failure matters; the element count is not used.
  auto count = read_elements([&](std::size_t) { return skip_value(depth + 1); });
  if (!count) return std::unexpected(std::move(count.error()));
  return {};
}

JsonResult<void> JsonTextReader::expect_end() {
  skip_blanks();
  // Any non-blank byte after the value fails, for example the second value in "1 2".
  if (pos_ < text_.size()) return std::unexpected(failure_here("trailing characters"));
  return {};
}

}  // namespace bv
