#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.hpp"
#include "support/test_ca.hpp"

namespace bv::test {

using HeaderLines = std::vector<std::pair<std::string, std::string>>;

// One request as the server received it.
struct RecordedRequest {
  std::string method;
  std::string target;   // raw, query included; absolute form when the server acts as a proxy
  HeaderLines headers;  // in arrival order; values with leading blanks removed, nothing else
  std::string body;

  // The first value of a header, its name compared without regard to case.
  [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
  // The names of all headers, in arrival order.
  [[nodiscard]] std::vector<std::string> header_names() const;
  // The target without query, and without scheme and host for an absolute form.
  [[nodiscard]] std::string path() const;
};

// How the server answers one request. The defaults give "200" with `body` as it stands.
struct Reply {
  enum class Encoding { identity, gzip, broken_gzip };

  int status = 200;
  std::string body{};             // any bytes; sent with a Content-Length of its (encoded) size
  bool chunked = false;           // framed with the chunked coding instead of a Content-Length
  HeaderLines headers{};          // extra head lines, e.g. Content-Type
  Encoding encoding = Encoding::identity;
  std::shared_future<void> held_until{};  // when valid, nothing is sent before it is ready
  std::chrono::milliseconds delay_before_head{0};
  std::chrono::milliseconds delay_in_body{0};  // pause after the first half of the body
  bool drop_connection = false;                // read the request, then close without a byte
  std::optional<std::size_t> truncate_after{}; // close after this many body bytes (and no last chunk)

  // `value` as compact JSON with Content-Type application/json.
  [[nodiscard]] static Reply json(const Json& value, int status = 200);
};

using Responder = std::function<Reply(const RecordedRequest&)>;

// `data` as one complete gzip member, for replies that script their own gzip bytes.
[[nodiscard]] std::string gzip(std::string_view data);

// A scriptable HTTP/1.1 server on a random loopback port, on one thread of its own. Routes are
// keyed by method and path (query ignored); anything unrouted gets the fallback, by default
// 404 {"ok":false,"error":"not_found","message":"no route"}. Every connection carries one
// request (its body read by Content-Length) and is closed after the reply. Sent a request in
// absolute form, it records it like any other, so it also serves as a recording proxy.
//
//   TestServer server;                       // or TestServer server(ca.issue_loopback());
//   server.on("POST", "/auth/device.php", Reply::json({{"ok", true}, {"token", "t"}}));
//   ... client calls server.base_url() + "/auth/device.php" ...
//   server.requests().back().body
class TestServer {
 public:
  TestServer();                                  // plain HTTP
  explicit TestServer(const TlsIdentity& identity);  // HTTPS with this certificate
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  void on(std::string method, std::string path, Reply reply);
  void on(std::string method, std::string path, Responder responder);
  void otherwise(Reply reply);

  // "http://127.0.0.1:<port>" or "https://...", without a trailing slash.
  [[nodiscard]] std::string base_url() const;
  [[nodiscard]] std::uint16_t port() const;
  // Every request received so far, in order of arrival (recorded before it is answered).
  [[nodiscard]] std::vector<RecordedRequest> requests() const;
  [[nodiscard]] std::size_t request_count() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bv::test
