// Two figures of the API client against the loopback HTTPS test server:
//  1. per-request time of sequential api_get calls, 9 rounds of 25, against a bare libcurl loop that also
//     makes a fresh handle and connection per request but has its root store loaded already;
//  2. wall time and peak thread count of 1,000 requests in flight, each held 1 s by the server,
//     over 5 rounds.
// Each figure is the median over the rounds with its range, and the load is printed beside it.
#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/resource.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/use_future.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "services/http_client/http_client.hpp"
#include "stats.hpp"
#include "services/http_client/testing.hpp"
#include "support/test_server.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using bench::describe;
using bench::spread;
using bv::test::Reply;
using bv::test::TestCa;
using bv::test::TestServer;

// 9 rounds of 25 give each side 225 timed requests; the warm-up requests are not timed.
constexpr int requests_per_round = 25;
constexpr int warm_up_requests = 10;
constexpr int rounds = 9;
constexpr int in_flight_rounds = 5;
constexpr int in_flight_requests = 1000;

// Converts a duration to fractional milliseconds, e.g. 1,500,000 ns gives 1.5.
double millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Counts this process's threads from /proc/self/status; std::stoi skips the blanks after
// "Threads:", and -1 means the line was not found.
int current_threads() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
  }
  return -1;
}

// The floor: what a fresh TLS request costs libcurl alone.
class BareCurl {
 public:
  // Parses the first certificate of the PEM text into a store of its own, once, so that no request
  // pays for loading roots.
  explicit BareCurl(const std::string& ca_pem) : store_(X509_STORE_new()) {
    BIO* bio = BIO_new_mem_buf(ca_pem.data(), static_cast<int>(ca_pem.size()));
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    X509_STORE_add_cert(store_, cert);
    X509_free(cert);
    BIO_free(bio);
  }
  ~BareCurl() { X509_STORE_free(store_); }
  BareCurl(const BareCurl&) = delete;
  BareCurl& operator=(const BareCurl&) = delete;

  // Each call builds a fresh handle, and FRESH_CONNECT with FORBID_REUSE force a new connection
  // and TLS handshake per request.
  bool get(const std::string& url) {
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // Clearing CAINFO and CAPATH stops libcurl from loading its default root files, so the store
    // set by use_store is the only one used.
    curl_easy_setopt(easy, CURLOPT_CAINFO, static_cast<const char*>(nullptr));
    curl_easy_setopt(easy, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, use_store);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, store_);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    const bool ok = curl_easy_perform(easy) == CURLE_OK;
    curl_easy_cleanup(easy);
    return ok;
  }

 private:
  static CURLcode use_store(CURL*, void* ssl_ctx, void* store) {
    // SSL_CTX_set_cert_store takes ownership of the store and frees it with the context; the extra
    // reference keeps the shared store alive past each request.
    X509_STORE_up_ref(static_cast<X509_STORE*>(store));
    SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(ssl_ctx), static_cast<X509_STORE*>(store));
    return CURLE_OK;
  }
  // Returning less than size * count would make libcurl abort the transfer with an error.
  static size_t collect(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
  }
  X509_STORE* store_;
};

// Sequential requests from inside one task, as a command makes them.
bv::Task<Clock::duration> api_get_sequence(int count) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    if (!co_await bv::api_get("/bench.php", std::nullopt)) std::printf("  (an api_get failed)\n");
  }
  co_return Clock::now() - start;
}

Clock::duration api_get_round(int count) {
  // Runs the sequence on the worker pool and blocks until its duration arrives.
  return asio::co_spawn(bv::worker_pool(), api_get_sequence(count), asio::use_future).get();
}

Clock::duration bare_round(BareCurl& bare, const std::string& url, int count) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    if (!bare.get(url)) std::printf("  (a bare request failed)\n");
  }
  return Clock::now() - start;
}

// Alternating rounds, so that both sides see the same machine; each round gives one figure.
void sequential_figure(const std::string& url, const std::string& ca_pem) {
  BareCurl bare(ca_pem);
  // Warm-up requests on both sides, not timed.
  bare_round(bare, url, warm_up_requests);
  api_get_round(warm_up_requests);
  std::vector<double> bare_ms, api_ms, ratios;
  for (int round = 0; round < rounds; ++round) {
    bare_ms.push_back(millis(bare_round(bare, url, requests_per_round)) / requests_per_round);
    api_ms.push_back(millis(api_get_round(requests_per_round)) / requests_per_round);
    // Paired by round, so both sides of a ratio saw the same load.
    ratios.push_back(api_ms.back() / bare_ms.back());
  }
  std::printf("%d rounds of %d sequential HTTPS GETs, a fresh handle and connection each; median (min-max)\n",
              rounds, requests_per_round);
  std::printf("  bare libcurl loop, roots preloaded: %s ms/request\n", describe(spread(bare_ms), 3).c_str());
  std::printf("  api_get:                            %s ms/request\n", describe(spread(api_ms), 3).c_str());
  std::printf("  ratio, paired by round: %s (target <= 1.2)\n", describe(spread(ratios), 2).c_str());
}

// done is raised even on failure, so the wait loop in in_flight_round ends.
bv::Task<void> one_held_request(std::atomic<int>& done, std::atomic<int>& failed) {
  auto result = co_await bv::api_get("/held.php", std::nullopt);
  if (!result) failed.fetch_add(1);
  done.fetch_add(1);
}

// Each request in flight holds a socket, so the soft descriptor limit is raised to the hard one
// before any request is made.
void raise_open_file_limit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

struct InFlightRound {
  double wall_s = 0;
  int peak_threads = 0;
  // Empty when the server never counted all requests while the loop was polling.
  std::optional<double> all_arrived_s;
  int failed = 0;
};

InFlightRound in_flight_round(const TestServer& server) {
  // The server's request count is cumulative over rounds, so each round uses the difference from
  // here.
  const std::size_t before = server.request_count();
  InFlightRound round;
  std::atomic<int> done = 0;
  std::atomic<int> failed = 0;
  round.peak_threads = current_threads();
  const auto start = Clock::now();
  // All requests are started at once; none is awaited here.
  for (int i = 0; i < in_flight_requests; ++i) bv::spawn_detached(one_held_request(done, failed));
  // Polls every 2 ms, so the thread count is a sample and a short peak between samples can be
  // missed.
  while (done.load() < in_flight_requests) {
    round.peak_threads = std::max(round.peak_threads, current_threads());
    // For example, a count of 2000 with before at 1000 means this round's 1000 requests have all
    // arrived.
    if (!round.all_arrived_s && server.request_count() - before == in_flight_requests) {
      round.all_arrived_s = millis(Clock::now() - start) / 1000.0;
    }
    std::this_thread::sleep_for(2ms);
  }
  // Includes the server's 1 s hold, so 1 s is the floor.
  round.wall_s = millis(Clock::now() - start) / 1000.0;
  round.failed = failed.load();
  return round;
}

void in_flight_figure(const TestServer& server, const char* scheme) {
  std::vector<double> wall_s, arrived_s;
  int peak_threads = 0;
  int failed = 0;
  for (int i = 0; i < in_flight_rounds; ++i) {
    const InFlightRound round = in_flight_round(server);
    wall_s.push_back(round.wall_s);
    if (round.all_arrived_s) arrived_s.push_back(*round.all_arrived_s);
    // The printed thread figure is the highest round, and failures are summed over all rounds.
    peak_threads = std::max(peak_threads, round.peak_threads);
    failed += round.failed;
  }
  std::printf("%d %s requests in flight, each reply held 1 s, %d rounds; median (min-max)\n", in_flight_requests,
              scheme, in_flight_rounds);
  std::printf("  wall time: %s s (target < 2 s)\n", describe(spread(wall_s), 2).c_str());
  std::printf("  peak threads, highest round: %d (target < 16)\n", peak_threads);
  if (!arrived_s.empty()) {
    std::printf("  (all requests had reached the server after %s s)\n", describe(spread(arrived_s), 2).c_str());
  }
  if (failed != 0) std::printf("  (%d requests failed)\n", failed);
}

void serve_bench_routes(TestServer& server) {
  // /bench.php answers at once, /held.php only after a 1 s delay before its headers.
  server.on("GET", "/bench.php", Reply::json({{"ok", true}, {"n", 1}}));
  Reply held = Reply::json({{"ok", true}});
  held.delay_before_head = 1s;
  server.on("GET", "/held.php", held);
}

}  // namespace

int main() {
  raise_open_file_limit();
  // Must run before any curl handle is made.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const std::string load_before = bench::load_average();
  TestCa ca;
  TestServer https_server(ca.issue_loopback());
  serve_bench_routes(https_server);
  {
    // The override applies to both figures and ends with this block, before the plain HTTP server
    // is used.
    bv::http_testing::ScopedClientOverride target(https_server.base_url(), ca.cert_pem());
    sequential_figure(https_server.base_url() + "/bench.php", ca.cert_pem());
    in_flight_figure(https_server, "HTTPS");
  }
  // The same without TLS: what the engine itself costs.
  TestServer http_server;
  serve_bench_routes(http_server);
  // Without a CA, since this server speaks plain HTTP.
  bv::http_testing::ScopedClientOverride target(http_server.base_url());
  in_flight_figure(http_server, "plain HTTP");
  std::printf("load average (1, 5, 15 min): %s before, %s after\n", load_before.c_str(), bench::load_average().c_str());
  return 0;
}
