/*
 * Runs a scripted HTTP/1.1 server for tests. One io_context on its own thread accepts loopback
 * connections, and each connection gets a coroutine that reads one request, records it, picks a
 * Responder by method and path, and writes the Reply with the delays, encoding, framing and
 * cut-offs it scripts. Routes, the fallback and the recorded list are shared between the test
 * thread and the server thread, so every access goes through Impl::mutex. With a TlsIdentity, each
 * connection first runs a server handshake, and a failed handshake ends that connection silently.
 * The destructor stops the io_context and joins the thread, abandoning any connection still in
 * progress.
 */
#include "support/test_server.hpp"

#include <pthread.h>
#include <zlib.h>

#include <algorithm>
#include <asio/buffer.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/read_until.hpp>
#include <asio/ssl.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <cctype>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace bv::test {

// Compresses all of data in one deflate call with Z_FINISH into a buffer sized by deflateBound,
// then trims it to total_out. Window bits 15 + 16 ask zlib for a gzip wrapper (header and CRC
// trailer) rather than a zlib one.
std::string gzip(std::string_view data) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

namespace {

using asio::ip::tcp;
using TlsStream = asio::ssl::stream<tcp::socket>;

// Matches header names without regard to case; std::ranges::equal also requires equal lengths, so
// "Host" does not match "Hosts".
bool same_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// A gzip header followed by a deflate block of the reserved type, which every inflater rejects.
std::string broken_gzip() { return std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03\x07\xff\xff\xff", 14); }

// Produces the body bytes that go on the wire. For gzip the Reply's body holds the plain text and
// is compressed here, so head_of must get this result's size, not reply.body's.
std::string encoded_body(const Reply& reply) {
  switch (reply.encoding) {
    case Reply::Encoding::gzip: return gzip(reply.body);
    case Reply::Encoding::broken_gzip: return broken_gzip();
    case Reply::Encoding::identity: break;
  }
  return reply.body;
}

// With chunked set, no Content-Length is sent. Content-Encoding: gzip is added for both gzip and
// broken_gzip. Scripted headers follow the generated ones, so a scripted duplicate name appears
// twice rather than replacing the first.
std::string head_of(const Reply& reply, std::size_t body_size) {
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\n";
  head += reply.chunked ? std::string("Transfer-Encoding: chunked\r\n")
                        : "Content-Length: " + std::to_string(body_size) + "\r\n";
  head += "Connection: close\r\n";
  if (reply.encoding != Reply::Encoding::identity) head += "Content-Encoding: gzip\r\n";
  for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
  return head + "\r\n";
}

// One piece of a chunked body; nothing for an empty piece, which would read as the last chunk.
std::string as_chunk(std::string_view data) {
  // An empty chunk would be the zero-size terminator and end the body early, so an empty half
  // (e.g. the first half of a 1-byte body) sends nothing.
  if (data.empty()) return {};
  std::ostringstream size;
  // Chunk sizes are hexadecimal: a 26-byte piece is framed as "1a\r\n" + data + "\r\n".
  size << std::hex << data.size();
  return size.str() + "\r\n" + std::string(data) + "\r\n";
}

// Request line and header lines of a head that ends with the blank line.
RecordedRequest parse_head(std::string_view head) {
  RecordedRequest request;
  // Example: "GET /a?b HTTP/1.1\r\nHost: x\r\n" gives first_space 3 and last_space 8, so target is
  // the 4 characters from index 4, "/a?b".
  std::size_t line_end = head.find("\r\n");
  const std::string_view request_line = head.substr(0, line_end);
  const std::size_t first_space = request_line.find(' ');
  const std::size_t last_space = request_line.rfind(' ');
  request.method = std::string(request_line.substr(0, first_space));
  request.target = std::string(request_line.substr(first_space + 1, last_space - first_space - 1));
  // The caller keeps the last header line's CRLF, so every header line ends in "\r\n". After the
  // last one, find returns npos, the remaining line is empty and skipped, and the loop ends.
  while (line_end != std::string_view::npos) {
    const std::size_t start = line_end + 2;
    line_end = head.find("\r\n", start);
    const std::string_view line = head.substr(start, line_end - start);
    const std::size_t colon = line.find(':');
    // Lines without a colon are dropped instead of failing the request.
    if (line.empty() || colon == std::string_view::npos) continue;
    // Only leading spaces and tabs are stripped; trailing blanks and the name's case are kept as
    // received.
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  return request;
}

}  // namespace

// Returns the first match in arrival order; later duplicates are never reached through this call.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (same_name(key, name)) return value;
  }
  return std::nullopt;
}

std::vector<std::string> RecordedRequest::header_names() const {
  std::vector<std::string> names;
  for (const auto& header : headers) names.push_back(header.first);
  return names;
}

std::string RecordedRequest::path() const {
  std::string_view rest = target;
  if (const auto scheme = rest.find("://"); scheme != std::string_view::npos) {
    rest.remove_prefix(scheme + 3);
    const auto slash = rest.find('/');
    rest = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
  }
  return std::string(rest.substr(0, rest.find('?')));
}

Reply Reply::json(const Json& value, int status) {
  Reply reply;
  reply.status = status;
  reply.body = value.dump();
  reply.headers.emplace_back("Content-Type", "application/json");
  return reply;
}

struct TestServer::Impl {
  asio::io_context io;
  // Port 0 lets the system pick a free port; port() reads it back from the bound endpoint.
  tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
  // Set only by the TLS constructor, before start(), so the server thread reads it without the
  // mutex.
  std::optional<asio::ssl::context> tls;
  mutable std::mutex mutex;
  std::map<std::pair<std::string, std::string>, Responder> routes;
  Responder fallback = [](const RecordedRequest&) {
    return Reply::json({{"ok", false}, {"error", "not_found"}, {"message", "no route"}}, 404);
  };
  std::vector<RecordedRequest> recorded;
  std::thread thread;

  // The accept loop is spawned before run() so the io_context has pending work; otherwise run()
  // would return at once and the thread would end.
  void start() {
    asio::co_spawn(io, accept_loop(), asio::detached);
    thread = std::thread([this] {
      pthread_setname_np(pthread_self(), "test-server");
      io.run();
    });
  }

  // Records the request before it is answered and copies the chosen Responder out under the lock.
  // The copy is called after the lock is released, so a Responder may itself call requests() or
  // on() without deadlocking on this mutex. The lookup uses path(), so the query is ignored.
  Responder responder_for(const RecordedRequest& request) {
    std::lock_guard lock(mutex);
    recorded.push_back(request);
    const auto route = routes.find({request.method, request.path()});
    return route != routes.end() ? route->second : fallback;
  }

  asio::awaitable<void> accept_loop() {
    for (;;) {
      // Each accepted socket gets its own detached coroutine, so a slow or held reply does not
      // stop further accepts.
      tcp::socket socket = co_await acceptor.async_accept(asio::use_awaitable);
      if (tls) {
        asio::co_spawn(io, serve_tls(TlsStream(std::move(socket), *tls)), asio::detached);
      } else {
        asio::co_spawn(io, serve(std::move(socket)), asio::detached);
      }
    }
  }

  asio::awaitable<void> serve_tls(TlsStream stream) {
    try {
      co_await stream.async_handshake(asio::ssl::stream_base::server, asio::use_awaitable);
    } catch (const std::exception&) {
      co_return;  // the client refused the certificate
    }
    // A handshake failure is caught above; read and write failures on the encrypted stream are
    // caught inside serve.
    co_await serve(std::move(stream));
  }

  template <class Stream>
  asio::awaitable<void> serve(Stream stream) {
    // Any exception from reading, from the Responder or from writing ends the connection without a
    // reply; leaving the coroutine closes the stream.
    try {
      auto request = co_await read_request(stream);
      const Reply reply = responder_for(request)(request);
      co_await answer(stream, reply);
    } catch (const std::exception&) {
      // The client went away; nothing to answer.
    }
  }

  template <class Stream>
  static asio::awaitable<RecordedRequest> read_request(Stream& stream) {
    std::string data;
    // head_size counts through the "\r\n\r\n". The substr below drops only the final two bytes, so
    // parse_head sees every header line ending in CRLF.
    const std::size_t head_size =
        co_await asio::async_read_until(stream, asio::dynamic_buffer(data), "\r\n\r\n", asio::use_awaitable);
    RecordedRequest request = parse_head(std::string_view(data).substr(0, head_size - 2));
    // Without Content-Length the body is empty. A non-numeric value makes stoul throw, which serve
    // catches, dropping the connection.
    const std::size_t length = std::stoul(request.header("Content-Length").value_or("0"));
    // async_read_until may already have read past the head. For example, with head_size 100,
    // length 50 and 120 bytes already in data, only 30 more are read.
    if (data.size() < head_size + length) {
      co_await asio::async_read(stream, asio::dynamic_buffer(data),
                                asio::transfer_exactly(head_size + length - data.size()), asio::use_awaitable);
    }
    request.body = data.substr(head_size, length);
    co_return request;
  }

  template <class Stream>
  asio::awaitable<void> answer(Stream& stream, const Reply& reply) {
    // The gate and the first delay run before the drop check, so a dropped connection can also be
    // held or delayed first.
    co_await until_ready(reply.held_until);
    co_await pause(reply.delay_before_head);
    if (reply.drop_connection) co_return;
    const std::string body = encoded_body(reply);
    std::string_view to_send = body;
    if (reply.truncate_after) to_send = to_send.substr(0, *reply.truncate_after);
    const auto framed = [&](std::string_view part) { return reply.chunked ? as_chunk(part) : std::string(part); };
    // The head announces the full encoded size even when truncate_after cuts to_send, so the
    // client gets fewer body bytes than promised. A 10-byte body cut at 7 sends Content-Length:
    // 10, then 7 bytes split as 3 and 4.
    co_await asio::async_write(stream, asio::buffer(head_of(reply, body.size())), asio::use_awaitable);
    // The body goes out in two writes split at half of to_send, with delay_in_body between them,
    // so tests can script a reply that stalls mid-body.
    const std::string_view first = to_send.substr(0, to_send.size() / 2);
    co_await asio::async_write(stream, asio::buffer(framed(first)), asio::use_awaitable);
    co_await pause(reply.delay_in_body);
    co_await asio::async_write(stream, asio::buffer(framed(to_send.substr(first.size()))), asio::use_awaitable);
    // A truncated chunked reply leaves out the terminating zero chunk, so the body never ends
    // cleanly.
    if (reply.chunked && !reply.truncate_after) {
      co_await asio::async_write(stream, asio::buffer(std::string_view("0\r\n\r\n")), asio::use_awaitable);
    }
  }

  // Polled, so one held reply never keeps the server's one thread from other connections.
  asio::awaitable<void> until_ready(const std::shared_future<void>& gate) {
    // A default-constructed shared_future is not valid, and that means no hold.
    if (!gate.valid()) co_return;
    // Waiting on the future directly would block the single io thread. A zero-second wait_for only
    // checks the state, and the 2 ms timer yields to other coroutines in between checks.
    while (gate.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      co_await pause(std::chrono::milliseconds(2));
    }
  }

  asio::awaitable<void> pause(std::chrono::milliseconds delay) {
    // A zero delay returns without creating a timer.
    if (delay.count() == 0) co_return;
    asio::steady_timer timer(io, delay);
    co_await timer.async_wait(asio::use_awaitable);
  }
};

TestServer::TestServer() : impl_(std::make_unique<Impl>()) { impl_->start(); }

// TLS is configured before start() so the first accepted connection already sees it;
// use_certificate_chain reads a PEM chain from the buffer.
TestServer::TestServer(const TlsIdentity& identity) : impl_(std::make_unique<Impl>()) {
  impl_->tls.emplace(asio::ssl::context::tls_server);
  impl_->tls->use_certificate_chain(asio::buffer(identity.cert_pem));
  impl_->tls->use_private_key(asio::buffer(identity.key_pem), asio::ssl::context::pem);
  impl_->start();
}

TestServer::~TestServer() {
  // stop() makes run() return even with connections pending; join waits for the thread so Impl
  // outlives its last use.
  impl_->io.stop();
  impl_->thread.join();
}

// A fixed Reply becomes a Responder that returns a copy of it for every matching request.
void TestServer::on(std::string method, std::string path, Reply reply) {
  on(std::move(method), std::move(path), [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void TestServer::on(std::string method, std::string path, Responder responder) {
  std::lock_guard lock(impl_->mutex);
  // Assigning replaces any earlier Responder for the same method and path.
  impl_->routes[{std::move(method), std::move(path)}] = std::move(responder);
}

void TestServer::otherwise(Reply reply) {
  std::lock_guard lock(impl_->mutex);
  // Replaces the default 404 fallback for every unrouted request from now on.
  impl_->fallback = [reply = std::move(reply)](const RecordedRequest&) { return reply; };
}

std::string TestServer::base_url() const {
  return std::string(impl_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port());
}

std::uint16_t TestServer::port() const { return impl_->acceptor.local_endpoint().port(); }

// Returns a copy, so the caller can inspect it while the server keeps recording.
std::vector<RecordedRequest> TestServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->recorded;
}

std::size_t TestServer::request_count() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->recorded.size();
}

}  // namespace bv::test
