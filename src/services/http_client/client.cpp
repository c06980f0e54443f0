#include "services/http_client/client.hpp"

#include <openssl/ssl.h>

#include <mutex>

#include "services/http_client/headers.hpp"
#include "services/http_client/trusted_roots.hpp"

namespace bv {

namespace {

constexpr long total_limit_ms = 15'000;

}  // namespace

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    // OpenSSL's exit-time cleanup would tear down per-thread state while pool threads that
    // still hold it are being joined; leave teardown to the process exit instead.
    OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT | OPENSSL_INIT_LOAD_CONFIG, nullptr);
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

Result<EasyHandle> build_client() {
  init_curl_once();
  // Built here on first use, on the caller's thread, so the network thread never waits for it.
  if (!active_roots()) return fail(AppError::Client{"cannot load the built-in root certificates"});
  EasyHandle easy(curl_easy_init());
  if (!easy) return fail(AppError::Client{"cannot create an HTTP client"});
  CURL* e = easy.get();
  // Proxies come from the environment by libcurl's default; the roots only from memory.
  const CURLcode codes[] = {
      curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, total_limit_ms),
      curl_easy_setopt(e, CURLOPT_USERAGENT, user_agent),
      curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)),
      curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip"),
      // libcurl passes on what a gzip stream that stops early decoded to, as if it were whole,
      // when the framing is complete; parse_api_response decodes and requires the trailer.
      curl_easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L),
      curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L),
      curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L),
      curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L),
      curl_easy_setopt(e, CURLOPT_SSL_SESSIONID_CACHE, 0L),
      curl_easy_setopt(e, CURLOPT_DNS_CACHE_TIMEOUT, 0L),
      curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L),
      curl_easy_setopt(e, CURLOPT_CAINFO, static_cast<const char*>(nullptr)),
      curl_easy_setopt(e, CURLOPT_CAPATH, static_cast<const char*>(nullptr)),
      curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, use_trusted_roots),
  };
  for (const CURLcode code : codes) {
    if (code != CURLE_OK) return fail(AppError::Client{curl_easy_strerror(code)});
  }
  return easy;
}

}  // namespace bv
