#pragma once

#include <string>

#include "core/app_error.hpp"
#include "core/json.hpp"
#include "runtime/task.hpp"
#include "services/auth/auth_state.hpp"

namespace bv {

// Redeems a support code exactly as given; the reply says what it opens.
[[nodiscard]] Task<Result<Json>> redeem_code(AuthState state, std::string code);

}  // namespace bv
