#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace bv {

// A failure of the JSON layer while reading; callers turn it into AppError::Json or drop it.
struct JsonFailure {
  std::string message;
};
template <class T> using JsonResult = std::expected<T, JsonFailure>;

// One value's first token. Objects and arrays are only opened: their members follow.
struct JsonToken {
  enum class Kind { null, boolean, integer, big_integer, floating, string, object, array };
  Kind kind = Kind::null;
  std::size_t offset = 0;  // of the token's first byte
  bool boolean = false;
  std::int64_t integer = 0;
  double floating = 0;
  std::string text;  // a string's content, or the digits of an integer beyond 64 bits
};

// What the JSON layer's failure texts call the token's value: "integer `5`", "map", ...
[[nodiscard]] std::string describe_json_token(const JsonToken& token);

// A streaming reader of JSON text for our records. Unlike a parser into a generic value it
// sees duplicate member names and member order, and every failure carries the line and
// column where it was found. Blanks, tabs, carriage returns and line feeds separate tokens.
class JsonTextReader {
 public:
  explicit JsonTextReader(std::string_view text) : text_(text) {}

  [[nodiscard]] JsonResult<JsonToken> next_token();
  // Reads and drops one whole value, nested ones included.
  [[nodiscard]] JsonResult<void> skip_value();

  // After an object's token: calls on_member(name, offset of the name) for each member, which
  // must read the member's value. Fails on the first failure.
  template <class OnMember> [[nodiscard]] JsonResult<void> read_members(OnMember on_member);
  // After an array's token: calls on_element(index) for each element, which must read it.
  // Gives the number of elements.
  template <class OnElement> [[nodiscard]] JsonResult<std::size_t> read_elements(OnElement on_element);

  // Nothing but blanks is left.
  [[nodiscard]] JsonResult<void> expect_end();

  [[nodiscard]] std::size_t offset() const { return pos_; }
  // `message` followed by " at line L column C" of that byte offset (both from 1).
  [[nodiscard]] JsonFailure failure_at(std::size_t offset, std::string_view message) const;

 private:
  struct Key {
    std::string name;
    std::size_t offset;
  };

  void skip_blanks();
  [[nodiscard]] JsonResult<bool> open_container(char close);
  [[nodiscard]] JsonResult<bool> after_item(char close);
  [[nodiscard]] JsonResult<Key> read_key();
  [[nodiscard]] JsonResult<void> skip_value(int depth);
  [[nodiscard]] JsonResult<void> skip_rest(const JsonToken& token, int depth);
  [[nodiscard]] JsonResult<void> read_literal(std::string_view literal);
  [[nodiscard]] JsonResult<JsonToken> read_number();
  [[nodiscard]] JsonResult<std::string> read_string();
  [[nodiscard]] JsonResult<void> read_escape(std::string& out);
  [[nodiscard]] JsonResult<std::uint32_t> read_hex4();
  [[nodiscard]] JsonFailure failure_here(std::string_view message) const {
    return failure_at(pos_, message);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

template <class OnMember> JsonResult<void> JsonTextReader::read_members(OnMember on_member) {
  auto more = open_container('}');
  while (more && *more) {
    auto key = read_key();
    if (!key) return std::unexpected(std::move(key.error()));
    if (auto read = on_member(std::string_view(key->name), key->offset); !read) return read;
    more = after_item('}');
  }
  if (!more) return std::unexpected(std::move(more.error()));
  return {};
}

template <class OnElement> JsonResult<std::size_t> JsonTextReader::read_elements(OnElement on_element) {
  std::size_t count = 0;
  auto more = open_container(']');
  while (more && *more) {
    if (auto read = on_element(count); !read) return std::unexpected(std::move(read.error()));
    ++count;
    more = after_item(']');
  }
  if (!more) return std::unexpected(std::move(more.error()));
  return count;
}

}  // namespace bv
