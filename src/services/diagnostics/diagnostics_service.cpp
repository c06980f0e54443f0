/*
 * Sends one diagnostics report. The held token is required first, so a missing session fails
 * before the machine is examined; only then is a fresh snapshot posted.
 */
#include "services/diagnostics/diagnostics_service.hpp"

#include "services/http_client/http_client.hpp"

namespace bv {

Task<Result<Json>> submit_diagnostics(AuthState state, std::optional<std::int64_t> session_id,
                                      std::optional<std::string> note) {
  auto token = co_await require_token(state);
  if (!token) co_return fail(std::move(token.error()));
  Json body = diagnostics_report_body(system_snapshot(), session_id, std::move(note));
  co_return co_await api_post("/diagnostics/report.php", std::move(*token), std::move(body));
}

}  // namespace bv
