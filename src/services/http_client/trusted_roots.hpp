#pragma once

#include <curl/curl.h>
#include <openssl/x509.h>

#include <memory>
#include <span>

namespace bv {

using RootStore = std::shared_ptr<X509_STORE>;

// Every certificate of a PEM bundle in one store; null when none could be read.
[[nodiscard]] RootStore parse_roots(std::span<const unsigned char> pem);

// The store built from the embedded bundle, once per process.
[[nodiscard]] const RootStore& embedded_roots();

// The store that verification uses now: the embedded one unless a test replaced it; null when
// it could not be built.
[[nodiscard]] RootStore active_roots();

// The SSL context callback of every handle: it hands over the active store.
CURLcode use_trusted_roots(CURL* easy, void* ssl_ctx, void* unused);

}  // namespace bv
