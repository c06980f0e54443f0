#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "services/http_client/http_client.hpp"
#include "services/http_client/testing.hpp"
#include "support/run_task.hpp"
#include "support/scoped_env.hpp"
#include "support/test_server.hpp"

namespace bv::test {

inline Result<Json> get(std::string path, std::optional<std::string> token = std::nullopt) {
  return run_task(api_get(std::move(path), std::move(token)));
}

inline Result<Json> post(std::string path, Json body, std::optional<std::string> token = std::nullopt) {
  return run_task(api_post(std::move(path), std::move(token), std::move(body)));
}

// One word per outcome so that table rows read plainly: "ok {...}", "api code|message",
// "client", "network", "bad_input".
inline std::string outcome(const Result<Json>& result) {
  if (result) return "ok " + result->dump();
  const AppError& error = result.error();
  if (const auto* api = error.as<AppError::Api>()) return "api " + api->code + "|" + api->message;
  if (error.is<AppError::Client>()) return "client";
  if (error.is<AppError::Network>()) return "network";
  if (error.is<AppError::BadInput>()) return "bad_input";
  return "other " + error_to_json(error).dump();
}

// Proxies from the caller's environment are cleared, so loopback requests go straight to the
// test server; a test may set its own through `env`.
class DirectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      env.unset(name);
    }
  }

  ScopedEnv env;
};

// A plain loopback server that the client is pointed at.
class ClientTest : public DirectTest {
 protected:
  TestServer server;
  http_testing::ScopedClientOverride target{server.base_url()};
};

}  // namespace bv::test
