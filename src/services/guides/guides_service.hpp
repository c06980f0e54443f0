#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/app_error.hpp"
#include "core/json.hpp"
#include "runtime/task.hpp"
#include "services/auth/auth_state.hpp"

namespace bv {

// The guide catalogue on the support server. Each answers the server's accepted reply
// unchanged, or the failure.

[[nodiscard]] Task<Result<Json>> list_guides(AuthState state, std::optional<std::string> category,
                                             std::optional<std::string> tag, std::optional<std::string> query);

// Stores every accepted reply offline; serves the stored copy when the server is unreachable.
[[nodiscard]] Task<Result<Json>> fetch_guide_detail(AuthState state, std::string slug);

[[nodiscard]] Task<Result<Json>> list_guide_categories(AuthState state);
[[nodiscard]] Task<Result<Json>> list_guide_tags(AuthState state);

struct ProgressReport {
  std::string guide_slug;
  std::string source;
  std::optional<std::int64_t> session_id;
  std::optional<std::string> last_step_id;
  bool completed = false;
};

[[nodiscard]] Task<Result<Json>> report_guide_progress(AuthState state, ProgressReport report);

}  // namespace bv
