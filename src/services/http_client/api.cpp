/*
 * Sends API requests. prepare builds a libcurl transfer carrying the default headers, the token
 * and, for a POST, a JSON body. send hands that transfer to perform and parses the reply with
 * parse_api_response. api_get and api_post differ only in whether a body is given.
 */
#include "services/http_client/http_client.hpp"
#include "services/http_client/headers.hpp"
#include "services/http_client/network.hpp"
#include "services/http_client/overrides.hpp"

namespace bv {

namespace {

Result<HeaderList> to_header_list(const Headers& headers) {
  HeaderList list;
  for (const auto& [name, value] : headers) {
    // curl_slist_append copies the string, so the temporary may go after the call. A null result
    // means the append failed, and the list built so far is still owned by list and freed.
    curl_slist* longer = curl_slist_append(list.get(), (name + ": " + value).c_str());
    if (longer == nullptr) return fail(AppError::Client{"cannot build the request headers"});
    if (!list) list.reset(longer);  // later appends return the same head
  }
  return list;
}

// A finished request, not yet sent. `body` is the POST body; a GET has none.
Result<std::unique_ptr<Transfer>> prepare(const std::string& path, const std::optional<std::string>& token,
                                          const std::optional<Json>& body) {
  auto headers = default_headers(token);
  if (!headers) return fail(std::move(headers.error()));
  auto easy = build_client();
  if (!easy) return fail(std::move(easy.error()));
  auto transfer = std::make_unique<Transfer>();
  transfer->easy = std::move(*easy);
  if (body) {
    // The text is kept in the transfer because CURLOPT_POSTFIELDS only points at it, so it must
    // outlive the request.
    transfer->request_body = to_compact_json(*body);
    headers->push_back({"Content-Type", "application/json"});
    // libcurl would otherwise wait for a "100 Continue" before sending larger bodies.
    headers->push_back({"Expect", ""});
  }
  auto list = to_header_list(*headers);
  if (!list) return fail(std::move(list.error()));
  transfer->headers = std::move(*list);

  CURL* e = transfer->easy.get();
  // An override, when set, replaces the built-in base URL; the path is appended unchanged.
  const std::string url = base_url_override().value_or(std::string(api_base_url())) + path;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, transfer->headers.get());
  if (body) {
    // Giving the size first makes libcurl send exactly that many bytes instead of measuring with
    // strlen.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->request_body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, transfer->request_body.data());
  }
  return transfer;
}

Task<Result<Json>> send(std::string path, std::optional<std::string> token, std::optional<Json> body) {
  auto transfer = prepare(path, token, body);
  // The body is already held as text in the transfer, so the Json is released before the await.
  body.reset();
  if (!transfer) co_return fail(std::move(transfer.error()));
  auto reply = co_await perform(std::move(*transfer));
  if (!reply) co_return fail(std::move(reply.error()));
  co_return parse_api_response(std::move(*reply));
}

}  // namespace

Task<Result<Json>> api_get(std::string path, std::optional<std::string> token) {
  return send(std::move(path), std::move(token), std::nullopt);
}

Task<Result<Json>> api_post(std::string path, std::optional<std::string> token, Json body) {
  return send(std::move(path), std::move(token), std::move(body));
}

}  // namespace bv
