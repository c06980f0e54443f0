#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bv {

// One UTF-8 sequence: the code point and how many bytes it took.
struct Utf8Char {
  char32_t code_point;
  std::size_t length;
};

// The well-formed sequence at the start of `text`, or none: empty, cut short, a stray
// continuation byte, an overlong form, a surrogate or anything above U+10FFFF.
[[nodiscard]] std::optional<Utf8Char> decode_utf8(std::string_view text);

// Every byte of `text` belongs to a well-formed sequence.
[[nodiscard]] bool is_valid_utf8(std::string_view text);

// Appends the UTF-8 form of a code point (at most U+10FFFF, not a surrogate).
void append_utf8(char32_t code_point, std::string& out);

}  // namespace bv
