#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/app_error.hpp"
#include "core/json.hpp"
#include "runtime/task.hpp"
#include "services/auth/auth_state.hpp"
#include "services/diagnostics/diagnostics_report.hpp"

namespace bv {

// Token check, fresh snapshot, one POST of the report; the accepted reply or the failure.
[[nodiscard]] Task<Result<Json>> submit_diagnostics(AuthState state, std::optional<std::int64_t> session_id,
                                                    std::optional<std::string> note);

}  // namespace bv
