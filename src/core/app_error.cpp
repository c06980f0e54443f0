/*
 * Turns an AppError into a JSON error object. A local visitor maps each kind to a key and a
 * message, and an HTTP status is added only for the Http kind.
 */
#include "core/app_error.hpp"

namespace bv {

namespace {

struct KeyAndMessage {
  std::string key;
  std::string message;
};

// Api errors use their own code as the key, while every other kind uses a fixed key and its text.
// For example, Api{"quota", "..."} gives the key "quota".
KeyAndMessage describe(const AppError::Kind& kind) {
  return std::visit(
      [](const auto& k) -> KeyAndMessage {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, AppError::Network>) return {"network", k.text};
        else if constexpr (std::is_same_v<K, AppError::Http>) return {"http", k.text};
        else if constexpr (std::is_same_v<K, AppError::Api>) return {k.code, k.message};
        else if constexpr (std::is_same_v<K, AppError::Io>) return {"io", k.text};
        else if constexpr (std::is_same_v<K, AppError::Json>) return {json_error_key, k.text};
        else if constexpr (std::is_same_v<K, AppError::Client>) return {client_error_key, k.text};
        else if constexpr (std::is_same_v<K, AppError::Crypto>) return {"crypto", k.text};
        else if constexpr (std::is_same_v<K, AppError::BadInput>) return {"bad_input", k.text};
        else if constexpr (std::is_same_v<K, AppError::NotFound>) return {"not_found", k.text};
        else return {"generic", k.text};
      },
      kind);
}

}  // namespace

Json error_to_json(const AppError& error) {
  auto [key, message] = describe(error.kind);
  Json object = Json::object();
  object["key"] = std::move(key);
  object["message"] = std::move(message);
  // Only Http carries a status, so every other kind produces exactly the two members key and
  // message.
  if (const auto* http = error.as<AppError::Http>()) object["status"] = http->status;
  return object;
}

}  // namespace bv
