/*
 * Builds OpenSSL certificate stores from PEM bundles and installs the store in force into each TLS
 * context. That store is a test override's when one exists; otherwise it is the store built from
 * the embedded bundle, which is parsed once per process.
 */
#include "services/http_client/trusted_roots.hpp"

#include <openssl/pem.h>
#include <openssl/ssl.h>

#include "services/http_client/overrides.hpp"

namespace bv {

// Generated from the build machine's CA bundle.
std::span<const unsigned char> embedded_ca_bundle();

const RootStore& embedded_roots() {
  static const RootStore store = parse_roots(embedded_ca_bundle());
  return store;
}

RootStore parse_roots(std::span<const unsigned char> pem) {
  RootStore store(X509_STORE_new(), X509_STORE_free);
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                BIO_free);
  if (!store || !bio) return nullptr;
  STACK_OF(X509_INFO)* infos = PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr);
  if (infos == nullptr) return nullptr;
  int added = 0;
  for (int i = 0; i < sk_X509_INFO_num(infos); ++i) {
    X509* cert = sk_X509_INFO_value(infos, i)->x509;
    if (cert != nullptr && X509_STORE_add_cert(store.get(), cert) == 1) ++added;
  }
  sk_X509_INFO_pop_free(infos, X509_INFO_free);
  // Null when no certificate could be added; active_roots and use_trusted_roots treat this as
  // having no store.
  return added > 0 ? store : nullptr;
}

RootStore active_roots() {
  RootStore store = roots_override();
  return store ? store : embedded_roots();
}

CURLcode use_trusted_roots(CURL* /*easy*/, void* ssl_ctx, void* /*unused*/) {
  const RootStore store = active_roots();
  // SSL_CTX_set_cert_store takes over one reference, so an extra reference is taken here while the
  // shared_ptr keeps its own. With no store, the transfer fails with CURLE_SSL_CACERT_BADFILE.
  if (!store || X509_STORE_up_ref(store.get()) != 1) return CURLE_SSL_CACERT_BADFILE;
  SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(ssl_ctx), store.get());
  return CURLE_OK;
}

}  // namespace bv
