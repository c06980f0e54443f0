#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace bv {

// nlohmann's default object is a std::map: members sorted by key, a later duplicate wins,
// and signed, unsigned and floating numbers stay apart. Every object we write relies on that.
using Json = nlohmann::json;

// Compact JSON text of a value; invalid UTF-8 in a string is replaced instead of throwing.
[[nodiscard]] std::string to_compact_json(const Json& value);

// A body member that is written as null when absent, never left out.
template <class T> [[nodiscard]] Json json_or_null(std::optional<T> value) {
  return value ? Json(std::move(*value)) : Json(nullptr);
}

}  // namespace bv
