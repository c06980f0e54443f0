#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <variant>

#include "core/json.hpp"

namespace bv {

// The one error type of the native side. Each kind is its own struct so call sites read
// `AppError::Network{text}`; the variant order is the kinds' documented order.
struct AppError {
  struct Network { std::string text; };
  struct Http { std::uint16_t status = 0; std::string text; };
  struct Api { std::string code; std::string message; };
  struct Io { std::string text; };
  struct Json { std::string text; };
  struct Client { std::string text; };
  struct Crypto { std::string text; };
  struct BadInput { std::string text; };
  struct NotFound { std::string text; };
  struct Generic { std::string text; };

  using Kind = std::variant<Network, Http, Api, Io, Json, Client, Crypto, BadInput, NotFound, Generic>;

  Kind kind;

  template <class K>
    requires std::is_constructible_v<Kind, K&&>
  AppError(K&& k) : kind(std::forward<K>(k)) {}  // NOLINT(google-explicit-constructor)

  template <class K> [[nodiscard]] bool is() const { return std::holds_alternative<K>(kind); }
  template <class K> [[nodiscard]] const K* as() const { return std::get_if<K>(&kind); }
};

template <class T> using Result = std::expected<T, AppError>;

// Shorthand for returning a failure: `return fail(AppError::Io{"..."});`
[[nodiscard]] inline std::unexpected<AppError> fail(AppError e) { return std::unexpected(std::move(e)); }

// Key texts of the two wrapped-library kinds.
inline constexpr const char* json_error_key = "json";
inline constexpr const char* client_error_key = "http_client";

// The CommandError object a failed command answers: {"key","message"[,"status"]}.
[[nodiscard]] bv::Json error_to_json(const AppError& error);

}  // namespace bv
