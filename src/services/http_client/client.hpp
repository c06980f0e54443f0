#pragma once

#include <curl/curl.h>

#include <memory>

#include "core/app_error.hpp"

namespace bv {

struct EasyHandleDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;

struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// libcurl's process-wide set-up, done once before the first handle.
void init_curl_once();

// A new client for one request: 15 s total limit, HTTP/1.1, gzip asked for but left coded
// (parse_api_response decodes it), proxies from the environment, the built-in roots, and
// nothing shared with any other request.
[[nodiscard]] Result<EasyHandle> build_client();

}  // namespace bv
