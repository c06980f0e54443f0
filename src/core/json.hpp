#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace bv {

// nlohmann's default object is a std::map: members sorted by key, a later duplicate wins,
// and signed, unsigned and floating numbers stay apart. Every object we write relies on that.
using Json = nlohmann::json;

// Compact JSON text of a value; invalid UTF-8 in a string is replaced instead of throwing.
[[nodiscard]] std::string to_compact_json(const Json& value);

// One JSON value read from outside (a reply, a stored file): whitespace around it allowed,
// nothing else. Values nested deeper than this are refused: parsing them is cheap, but copying
// or writing one recurses once per level and would overflow the thread's stack.
inline constexpr std::size_t json_nesting_limit = 512;
// The value, or the failure text.
[[nodiscard]] std::expected<Json, std::string> parse_json_text(std::string_view text);

// A body member that is written as null when absent, never left out.
template <class T> [[nodiscard]] Json json_or_null(std::optional<T> value) {
  return value ? Json(std::move(*value)) : Json(nullptr);
}

// Appends `text` as a JSON string: quote and backslash escaped, the five short control
// escapes, other control bytes as \u00xx, everything else (UTF-8 included) unchanged.
void append_json_string(std::string_view text, std::string& out);

// The JSON layer's failure texts, shared by every reader of ours so that argument failures
// and record failures read alike:
//   "invalid type: string \"7\", expected i64"
//   "invalid value: integer `9223372036854775808`, expected i64"
// `found` describes the value met: "null", "boolean `true`", "integer `5`",
// "floating point `7.5`", "string \"a\"", "sequence", "map".
[[nodiscard]] std::string describe_json_value(const Json& value);
[[nodiscard]] std::string describe_json_float(double value);
[[nodiscard]] std::string invalid_type_text(std::string_view found, std::string_view expected);
[[nodiscard]] std::string invalid_value_text(std::string_view found, std::string_view expected);

inline constexpr std::string_view expected_i64 = "i64";
inline constexpr std::string_view expected_string = "a string";
inline constexpr std::string_view expected_boolean = "a boolean";

// Field readers over parsed values; the error is the failure text above.
[[nodiscard]] std::expected<std::int64_t, std::string> json_to_i64(const Json& value);
[[nodiscard]] std::expected<std::string, std::string> json_to_string(Json&& value);
[[nodiscard]] std::expected<bool, std::string> json_to_bool(const Json& value);

}  // namespace bv
