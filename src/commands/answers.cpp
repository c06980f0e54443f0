/*
 * Turns each service result into the CommandOutcome the page receives: a value resolves the call
 * with its JSON text, an error rejects it with JSON.
 */
#include "commands/answers.hpp"

namespace bv {

CommandOutcome answer_reply(Result<Json> reply) {
  if (!reply) return reject_error(reply.error());
  return {.resolved = true, .json = to_compact_json(*reply)};
}

CommandOutcome answer_session(Result<PersistedSession> session) {
  if (!session) return reject_error(session.error());
  return {.resolved = true, .json = session_response_body(std::move(*session))};
}

CommandOutcome answer_null() { return {.resolved = true, .json = "null"}; }

CommandOutcome reject_error(const AppError& error) {
  return {.resolved = false, .json = to_compact_json(error_to_json(error))};
}

CommandOutcome reject_arguments(const ArgumentFailure& failure) {
  // Json(failure.message) serializes as a quoted JSON string, never an object.
  return {.resolved = false, .json = to_compact_json(Json(failure.message))};
}

}  // namespace bv
