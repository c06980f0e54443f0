#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/json.hpp"

namespace bv {

// The framework's argument failure: the page's call is rejected with this text as a JSON string.
struct ArgumentFailure {
  std::string message;
};

// Argument kinds of the command table: text (std::string), integer (std::int64_t, the signed
// 64-bit range only) and boolean (bool); each required or optional.
template <class T> struct Required {
  std::string_view key;
  using Value = T;
};
template <class T> struct Optional {
  std::string_view key;
  using Value = std::optional<T>;
};

namespace arguments_detail {

// Removes the member `key` from `args`: the value, or none when absent or args is no object.
std::optional<Json> take_member(Json& args, std::string_view key);

std::expected<void, std::string> convert(Json&& value, std::string& out);
std::expected<void, std::string> convert(Json&& value, std::int64_t& out);
std::expected<void, std::string> convert(Json&& value, bool& out);

ArgumentFailure missing_key(std::string_view command, std::string_view key);
ArgumentFailure wrong_value(std::string_view command, std::string_view key, std::string reason);

template <class T>
std::optional<ArgumentFailure> read(std::string_view command, Json& args, Required<T> wanted, T& out) {
  auto value = take_member(args, wanted.key);
  if (!value) return missing_key(command, wanted.key);
  if (auto converted = convert(std::move(*value), out); !converted) {
    return wrong_value(command, wanted.key, std::move(converted.error()));
  }
  return std::nullopt;
}

template <class T>
std::optional<ArgumentFailure> read(std::string_view command, Json& args, Optional<T> wanted,
                                    std::optional<T>& out) {
  auto value = take_member(args, wanted.key);
  if (!value || value->is_null()) return std::nullopt;
  if (auto converted = convert(std::move(*value), out.emplace()); !converted) {
    return wrong_value(command, wanted.key, std::move(converted.error()));
  }
  return std::nullopt;
}

}  // namespace arguments_detail

// Reads a command's arguments by key, in the order given; the first one that fails ends the
// reading. Keys not asked for are ignored.
//   auto read = read_arguments("sessions_poll", std::move(args),
//                              Required<std::int64_t>{"sessionId"}, ...);
template <class... Wanted>
std::expected<std::tuple<typename Wanted::Value...>, ArgumentFailure> read_arguments(
    std::string_view command, Json args, Wanted... wanted) {
  std::tuple<typename Wanted::Value...> values;
  std::optional<ArgumentFailure> failure;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    // The fold's && stops at the first failing argument.
    (void)((!(failure = arguments_detail::read(command, args, wanted, std::get<I>(values)))) && ...);
  }(std::index_sequence_for<Wanted...>{});
  if (failure) return std::unexpected(std::move(*failure));
  return values;
}

}  // namespace bv
