/*
 * Wraps the guide endpoints in session requests. List, categories and tags pass replies through,
 * and progress POSTs a built body. The detail request also feeds and reads the offline cache. Only
 * an AppError::Network failure falls back to the stored copy; any other failure is returned as it
 * came.
 */
#include "services/guides/guides_service.hpp"

#include "services/auth/session_requests.hpp"
#include "services/guides/guide_cache.hpp"
#include "services/http_client/http_client.hpp"

namespace bv {

namespace {

constexpr const char* offline_message = "Server nedostupný a návod ještě není uložený offline.";

// Every given filter adds "name=value&", always in the order category, tag, q.
std::string guides_list_path(const std::optional<std::string>& category, const std::optional<std::string>& tag,
                             const std::optional<std::string>& query) {
  // The path always ends in "?" or "&": with no filters it is "/guides/list.php?", and tag "x"
  // alone gives "/guides/list.php?tag=x&".
  std::string path = "/guides/list.php?";
  auto add = [&path](const char* name, const std::optional<std::string>& value) {
    if (value) path += std::string(name) + "=" + percent_encode(*value) + "&";
  };
  add("category", category);
  add("tag", tag);
  add("q", query);
  return path;
}

Json progress_body(ProgressReport report) {
  Json body = Json::object();
  body["completed"] = report.completed;
  body["guide_slug"] = std::move(report.guide_slug);
  // Absent optional fields are sent as null rather than left out.
  body["last_step_id"] = json_or_null(std::move(report.last_step_id));
  body["session_id"] = json_or_null(report.session_id);
  body["source"] = std::move(report.source);
  return body;
}

}  // namespace

Task<Result<Json>> list_guides(AuthState state, std::optional<std::string> category, std::optional<std::string> tag,
                               std::optional<std::string> query) {
  co_return co_await get_with_session(std::move(state), guides_list_path(category, tag, query));
}

Task<Result<Json>> fetch_guide_detail(AuthState state, std::string slug) {
  auto reply = co_await get_with_session(std::move(state), "/guides/detail.php?slug=" + percent_encode(slug));
  if (reply) {
    // The answer does not depend on the copy being stored; a later offline request simply finds none.
    (void)write_cached_guide(slug, *reply);
    co_return reply;
  }
  // Errors other than AppError::Network are returned as is, without looking at the cache.
  if (!reply.error().is<AppError::Network>()) co_return reply;
  // The raw slug goes through the same sanitizing as on write, so both reach the same file.
  if (auto cached = read_cached_guide(slug)) co_return std::move(*cached);
  co_return fail(AppError::Network{offline_message});
}

Task<Result<Json>> list_guide_categories(AuthState state) {
  co_return co_await get_with_session(std::move(state), "/guides/categories.php");
}

Task<Result<Json>> list_guide_tags(AuthState state) {
  co_return co_await get_with_session(std::move(state), "/guides/tags.php");
}

Task<Result<Json>> report_guide_progress(AuthState state, ProgressReport report) {
  co_return co_await post_with_session(std::move(state), "/guides/progress.php", progress_body(std::move(report)));
}

}  // namespace bv
