#pragma once

#include "commands/arguments.hpp"
#include "commands/command.hpp"
#include "core/app_error.hpp"
#include "core/json.hpp"
#include "core/records.hpp"

namespace bv {

// How a command's result reaches the page.

// A server reply: compact JSON, members of every object in sorted key order.
[[nodiscard]] CommandOutcome answer_reply(Result<Json> reply);
// A session: the record's own writer, token included.
[[nodiscard]] CommandOutcome answer_session(Result<PersistedSession> session);
// auth_logout's answer.
[[nodiscard]] CommandOutcome answer_null();
// A command's own failure: the CommandError object.
[[nodiscard]] CommandOutcome reject_error(const AppError& error);
// The framework's argument failure: a JSON string, not a CommandError.
[[nodiscard]] CommandOutcome reject_arguments(const ArgumentFailure& failure);

}  // namespace bv
