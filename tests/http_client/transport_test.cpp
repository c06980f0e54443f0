/*
 * Checks how each transport stage maps to an error kind: failures before the response head count
 * as network, and failures while reading or decoding the body count as client. It also covers gzip
 * framing, the 15-second limit, unreachable targets, proxies from the environment, which executor
 * resumes the caller, concurrent requests, and TLS checked against given or embedded roots. Faults
 * are scripted into the test server's Reply, and results are compared through outcome summaries.
 */
#include <asio/thread_pool.hpp>
#include <chrono>
#include <fstream>
#include <thread>

#include "client_fixture.hpp"
#include "support/gzip_replies.hpp"
#include "support/temp_dir.hpp"

namespace bv::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string ok_body = R"({"ok":true,"n":1})";
// The summary of ok_body: the same members, with keys sorted.
const std::string ok_outcome = R"(ok {"n":1,"ok":true})";

struct TransportCase {
  const char* name;
  Reply reply;
  std::string expected;
};

void PrintTo(const TransportCase& c, std::ostream* out) { *out << c.name; }

class Transport : public ClientTest, public ::testing::WithParamInterface<TransportCase> {};

TEST_P(Transport, MapsEachStageToItsKind) {
  server.otherwise(GetParam().reply);
  EXPECT_EQ(outcome(get("/x.php")), GetParam().expected);
}

// 300 ms delays stay inside the limit. A body cut after 5 bytes, plain or gzip, is a client
// failure, and a connection dropped before any head is a network failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, Transport,
    ::testing::Values(
        TransportCase{"gzip_decoded", {.body = ok_body, .encoding = Reply::Encoding::gzip}, ok_outcome},
        TransportCase{"broken_gzip", {.body = ok_body, .encoding = Reply::Encoding::broken_gzip}, "client"},
        TransportCase{"slow_body_within_limit", {.body = ok_body, .delay_in_body = 300ms}, ok_outcome},
        TransportCase{"truncated_body", {.body = ok_body, .truncate_after = 5}, "client"},
        TransportCase{"truncated_gzip", {.body = ok_body, .encoding = Reply::Encoding::gzip, .truncate_after = 8},
                      "client"},
        TransportCase{"dropped_before_head", {.drop_connection = true}, "network"},
        TransportCase{"delay_before_head_within_limit", {.body = ok_body, .delay_before_head = 300ms}, ok_outcome}),
    [](const auto& info) { return std::string(info.param.name); });

// The client's own text as well as the kind, so a row fails for the reason it names.
std::string outcome_and_text(const Result<Json>& result) {
  // Only client failures show their text; every other result falls back to the plain summary.
  const auto* client = result ? nullptr : result.error().as<AppError::Client>();
  return client ? "client: " + client->text : outcome(result);
}

class BrokenGzip : public ClientTest, public ::testing::WithParamInterface<GzipFault> {};

TEST_P(BrokenGzip, IsAClientFailureThoughTheFramingIsComplete) {
  server.otherwise(GetParam().reply);
  EXPECT_EQ(outcome_and_text(get("/x.php")), "client: " + GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenGzip, ::testing::ValuesIn(gzip_faults()),
                         [](const auto& info) { return std::string(info.param.name); });

// Gzip rows: the coding name matches in any case, "x-gzip" counts as gzip, and "identity" bodies
// are used as they stand. A "br" coding, or gzip bytes with no coding named, fail as client, as
// does a chunked body cut short.
const std::string padded_outcome = R"(ok {"guide":{"slug":"wifi-reset","title":"Wi-Fi"},"ok":true})";

// Whole gzip bodies in every form the server may frame or name them; a body that does not say
// it is gzip-coded is taken as it stands.
INSTANTIATE_TEST_SUITE_P(
    Gzip, Transport,
    ::testing::Values(
        TransportCase{"large", gzip_coded(gzip(padded_guide_body())), padded_outcome},
        TransportCase{"chunked", gzip_coded(gzip(ok_body), true), ok_outcome},
        TransportCase{"coding_in_capitals", gzip_coded(gzip(ok_body), false, "GZIP"), ok_outcome},
        TransportCase{"x_gzip", gzip_coded(gzip(ok_body), false, "x-gzip"), ok_outcome},
        TransportCase{"identity_named", gzip_coded(ok_body, false, "identity"), ok_outcome},
        TransportCase{"unsupported_coding", gzip_coded(gzip(ok_body), false, "br"), "client"},
        TransportCase{"gzip_without_its_coding", {.body = gzip(ok_body)}, "client"},
        TransportCase{"chunked_plain", {.body = ok_body, .chunked = true}, ok_outcome},
        TransportCase{"chunked_cut_short", {.body = ok_body, .chunked = true, .truncate_after = 5}, "client"}),
    [](const auto& info) { return std::string(info.param.name); });

// The server is destroyed on return, so its port has no listener from then on.
std::string closed_port_url() {
  TestServer gone;
  return gone.base_url();
}

// Stands for the URL of a loopback port that nobody listens on.
constexpr const char* closed_port = "(closed port)";

// The marker is resolved inside the test, so each row gets a port that was closed just before use.
std::string resolved(const std::string& url) { return url == closed_port ? closed_port_url() : url; }

struct UnreachableCase {
  const char* name;
  std::string base_url;
  std::string proxy;  // http_proxy, when not empty
};

void PrintTo(const UnreachableCase& c, std::ostream* out) { *out << c.name; }

class Unreachable : public ClientTest, public ::testing::WithParamInterface<UnreachableCase> {};

TEST_P(Unreachable, IsNetworkWithLibcurlsDescription) {
  if (!GetParam().proxy.empty()) {
    // The no_proxy variables are cleared so the proxy is always used, even for the resolved
    // loopback URL.
    env.set("http_proxy", resolved(GetParam().proxy)).unset("no_proxy").unset("NO_PROXY");
  }
  http_testing::ScopedClientOverride target(resolved(GetParam().base_url));
  const auto result = get("/x.php");
  ASSERT_EQ(outcome(result), "network");
  // A network error must carry a description, not just its kind.
  EXPECT_FALSE(result.error().as<AppError::Network>()->text.empty());
}

// ".invalid" names never resolve. The rows are: a refused connection, an unknown host, an
// unsupported scheme, and a proxy that refuses the connection.
INSTANTIATE_TEST_SUITE_P(
    Cases, Unreachable,
    ::testing::Values(UnreachableCase{"refused", closed_port, ""},
                      UnreachableCase{"unknown_host", "http://support.invalid/api", ""},
                      UnreachableCase{"unusable_url", "nosuchscheme://127.0.0.1", ""},
                      UnreachableCase{"proxy_refused", "http://support.invalid/api", closed_port}),
    [](const auto& info) { return std::string(info.param.name); });

// The 15-second limit is the client's whole contract on duration: both halves, real time.
TEST_F(ClientTest, LimitBeforeTheHeadIsNetwork) {
  // The head is held for 30 s, well past the 15 s limit.
  server.otherwise({.body = ok_body, .delay_before_head = 30s});
  const auto start = Clock::now();
  EXPECT_EQ(outcome(get("/x.php")), "network");
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, 15s);
  EXPECT_LT(elapsed, 25s);  // well before the server's reply, with room for a loaded machine
}

// The head arrives at once but the body stalls, so the same limit now counts as a client failure.
TEST_F(ClientTest, LimitDuringTheBodyIsClient) {
  server.otherwise({.body = ok_body, .delay_in_body = 30s});
  const auto start = Clock::now();
  EXPECT_EQ(outcome(get("/x.php")), "client");
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, 15s);
  EXPECT_LT(elapsed, 25s);  // well before the server's reply, with room for a loaded machine
}

TEST_F(ClientTest, ResumesTheCallerOnItsOwnExecutor) {
  server.otherwise(Reply::json({{"ok", true}}));
  // A one-thread pool: running_in_this_thread is true only if the coroutine resumes there after
  // the request finishes.
  asio::thread_pool caller(1);
  auto on_caller_after_request = [&]() -> Task<bool> {
    co_await api_get("/x.php", std::nullopt);
    co_return caller.get_executor().running_in_this_thread();
  };
  // get() blocks this thread until the coroutine has returned its answer.
  EXPECT_TRUE(asio::co_spawn(caller, on_caller_after_request(), asio::use_future).get());
}

// Tags each request with n, so its reply echoes a target unique to that call.
Task<std::string> fetch_own(int n) {
  auto result = co_await api_get("/echo.php?n=" + std::to_string(n), std::nullopt);
  co_return outcome(result);
}

TEST_F(ClientTest, ConcurrentRequestsEachGetTheirOwnReply) {
  server.on("GET", "/echo.php", [](const RecordedRequest& request) {
    Reply reply = Reply::json({{"ok", true}, {"target", request.target}});
    // Each reply waits 200 ms, so all forty requests are in flight on worker_pool together; a
    // mixed-up reply would show the wrong n.
    reply.delay_before_head = 200ms;
    return reply;
  });
  constexpr int count = 40;
  std::vector<std::future<std::string>> pending;
  for (int n = 0; n < count; ++n) pending.push_back(asio::co_spawn(worker_pool(), fetch_own(n), asio::use_future));
  for (int n = 0; n < count; ++n) {
    EXPECT_EQ(pending[n].get(), R"(ok {"ok":true,"target":"/echo.php?n=)" + std::to_string(n) + R"("})");
  }
  // Exactly forty requests reached the server, none retried and none lost.
  EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(count));
}

TEST_F(ClientTest, ProxyIsTakenFromTheEnvironment) {
  server.otherwise(Reply::json({{"ok", true}}));
  // The test server acts as the proxy. A request for the ".invalid" host goes to it with the
  // absolute URL as its target.
  env.set("http_proxy", server.base_url()).unset("no_proxy").unset("NO_PROXY");
  http_testing::ScopedClientOverride through_proxy("http://support.invalid/api");
  EXPECT_EQ(outcome(get("/guides/categories.php")), R"(ok {"ok":true})");
  ASSERT_EQ(server.requests().size(), 1U);
  EXPECT_EQ(server.requests()[0].target, "http://support.invalid/api/guides/categories.php");
}

// HTTPS: the server's certificate comes from a CA made for this run.
class Https : public DirectTest {
 protected:
  Https() { server.otherwise(Reply::json({{"ok", true}})); }
  // Declared before server, so the CA exists when the server's certificate is issued from it.
  TestCa ca;
  TestServer server{ca.issue_loopback()};
};

TEST_F(Https, VerifiesAgainstTheGivenRoots) {
  // The test CA's certificate is passed as the only root, so the handshake succeeds.
  http_testing::ScopedClientOverride target(server.base_url(), ca.cert_pem());
  EXPECT_EQ(outcome(get("/x.php")), R"(ok {"ok":true})");
}

TEST_F(Https, RefusesACertificateTheRootsDoNotTrust) {
  TestCa stranger;
  // The server's certificate does not chain to this other CA, so the handshake fails as a network
  // error before any request is recorded.
  http_testing::ScopedClientOverride target(server.base_url(), stranger.cert_pem());
  EXPECT_EQ(outcome(get("/x.php")), "network");
  EXPECT_TRUE(server.requests().empty());
}

// Pointing OpenSSL's default store at the test CA changes nothing: that store is never read.
TEST_F(Https, BuiltInRootsDoNotTrustTheTestCaWhateverTheSystemStoreHolds) {
  TempDir dir;
  const auto ca_file = dir.path() / "ca.pem";
  std::ofstream(ca_file) << ca.cert_pem();
  env.set("SSL_CERT_FILE", ca_file.string()).set("SSL_CERT_DIR", dir.path().string());
  // No roots are given here, so the embedded roots apply.
  http_testing::ScopedClientOverride target(server.base_url());
  EXPECT_EQ(outcome(get("/x.php")), "network");
  EXPECT_TRUE(server.requests().empty());
}

TEST(BuiltInRoots, HoldEveryCertificateOfTheBundleEmbeddedAtBuildTime) {
  // The bundle path comes from the build. ASSERT_GT stops an unreadable or empty file from passing
  // as 0 equals 0.
  std::ifstream bundle(BV_TEST_CA_BUNDLE);
  std::size_t certificates = 0;
  for (std::string line; std::getline(bundle, line);) certificates += line == "-----BEGIN CERTIFICATE-----" ? 1 : 0;
  ASSERT_GT(certificates, 0U);
  EXPECT_EQ(http_testing::embedded_root_count(), certificates);
}

}  // namespace
}  // namespace bv::test
