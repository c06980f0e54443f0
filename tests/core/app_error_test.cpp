/*
 * Checks that each AppError alternative becomes a compact JSON object with a key and its message.
 * Most alternatives have a fixed key. For Api, the key is the first field it was built with. Only
 * Http adds its numeric status.
 */
#include <gtest/gtest.h>

#include "core/app_error.hpp"

namespace bv {
namespace {

struct ErrorCase {
  AppError error;
  const char* json;
};

TEST(ErrorToJson, GivesKeyAndMessageAndTheStatusForHttpOnly) {
  const ErrorCase cases[] = {
      {AppError::Network{"offline"}, R"({"key":"network","message":"offline"})"},
      {AppError::Http{503, "busy"}, R"({"key":"http","message":"busy","status":503})"},
      {AppError::Api{"no_session", "Zavolej nejdřív auth_bootstrap."},
       R"({"key":"no_session","message":"Zavolej nejdřív auth_bootstrap."})"},
      {AppError::Io{"disk full"}, R"({"key":"io","message":"disk full"})"},
      {AppError::Json{"bad"}, R"({"key":"json","message":"bad"})"},
      {AppError::Client{"tls"}, R"({"key":"http_client","message":"tls"})"},
      {AppError::Crypto{"tag"}, R"({"key":"crypto","message":"tag"})"},
      {AppError::BadInput{"x"}, R"({"key":"bad_input","message":"x"})"},
      {AppError::NotFound{"y"}, R"({"key":"not_found","message":"y"})"},
      {AppError::Generic{"z"}, R"({"key":"generic","message":"z"})"},
  };
  // Comparing compact text also pins member order: key, then message, then status when present.
  for (const auto& [error, json] : cases) EXPECT_EQ(to_compact_json(error_to_json(error)), json);
}

}  // namespace
}  // namespace bv
