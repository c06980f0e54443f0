/*
 * Percent-encodes query values. Unreserved ASCII letters, digits and "-._~" pass as they are;
 * every other code point becomes its UTF-8 bytes, each written as a %XX group in upper-case hex.
 */
#include "core/utf8.hpp"
#include "services/http_client/http_client.hpp"

namespace bv {

namespace {

bool is_unreserved(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') ||
         c == U'-' || c == U'.' || c == U'_' || c == U'~';
}

void append_byte(std::string& out, unsigned char byte) {
  static constexpr std::string_view hex = "0123456789ABCDEF";
  out += '%';
  out += hex[byte >> 4];
  out += hex[byte & 0x0F];
}

}  // namespace

std::string percent_encode_char(char32_t character) {
  // For example, 'é' (U+00E9) is C3 A9 in UTF-8 and becomes "%C3%A9", and a space becomes "%20".
  if (is_unreserved(character)) return std::string(1, static_cast<char>(character));
  std::string bytes;
  append_utf8(character, bytes);
  std::string out;
  for (const char byte : bytes) append_byte(out, static_cast<unsigned char>(byte));
  return out;
}

std::string percent_encode(std::string_view text) {
  std::string out;
  // The output is never shorter than the input, so the input size is a lower bound for it.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (auto decoded = decode_utf8(text.substr(i))) {
      out += percent_encode_char(decoded->code_point);
      i += decoded->length;
    } else {
      // A stray byte is still carried, as its own percent group, so nothing is lost.
      append_byte(out, static_cast<unsigned char>(text[i]));
      ++i;
    }
  }
  return out;
}

}  // namespace bv
