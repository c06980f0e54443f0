/*
 * Keeps the test overrides of base URL and trusted roots in one process-wide record guarded by a
 * mutex. A ScopedClientOverride sets the record for its lifetime, and the HTTP client reads it
 * through base_url_override and roots_override.
 */
#include "services/http_client/testing.hpp"

#include <mutex>

#include "services/http_client/overrides.hpp"

namespace bv {

namespace {

struct Overrides {
  std::mutex mutex;
  std::optional<std::string> base_url;
  std::string roots_pem;  // parsed on first use, as the built-in store is
  RootStore roots;
};

Overrides& overrides() {
  static Overrides instance;
  return instance;
}

}  // namespace

std::optional<std::string> base_url_override() {
  std::lock_guard lock(overrides().mutex);
  return overrides().base_url;
}

RootStore roots_override() {
  std::lock_guard lock(overrides().mutex);
  Overrides& current = overrides();
  // With no PEM the roots stay null and the caller falls back to the built-in store. A given PEM
  // is parsed on first use and cached until the override changes.
  if (!current.roots && !current.roots_pem.empty()) {
    const std::string& pem = current.roots_pem;
    current.roots = parse_roots({reinterpret_cast<const unsigned char*>(pem.data()), pem.size()});
    // Unreadable roots trust nothing rather than quietly falling back to the built-in ones.
    if (!current.roots) current.roots = RootStore(X509_STORE_new(), X509_STORE_free);
  }
  // The store is handed out as a shared copy, so a caller keeps it alive even after the override
  // ends.
  return current.roots;
}

namespace http_testing {

ScopedClientOverride::ScopedClientOverride(std::string base_url, const std::string& roots_pem) {
  std::lock_guard lock(overrides().mutex);
  overrides().base_url = std::move(base_url);
  overrides().roots_pem = roots_pem;
  // Dropping the cached store makes the next roots_override parse the new PEM.
  overrides().roots.reset();
}

std::size_t embedded_root_count() {
  const RootStore& store = embedded_roots();
  return store ? static_cast<std::size_t>(sk_X509_OBJECT_num(X509_STORE_get0_objects(store.get()))) : 0;
}

ScopedClientOverride::~ScopedClientOverride() {
  std::lock_guard lock(overrides().mutex);
  overrides().base_url.reset();
  overrides().roots_pem.clear();
  overrides().roots.reset();
}

}  // namespace http_testing

}  // namespace bv
