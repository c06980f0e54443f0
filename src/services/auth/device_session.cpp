/*
 * Provides a fresh session: the one held in memory, else the encrypted session file, else a new
 * device registration with the server. Freshness compares the expiry with the current Unix second
 * plus a 60-second margin. A registration is saved to the file first and held only after that, so
 * a failed save leaves nothing new held and returns the save's error. The device fingerprint
 * hashes the fixed prefix with the host and user names, with fallbacks when either is unknown.
 */
#include "services/auth/device_session.hpp"

#include "platform/crypto.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "runtime/blocking.hpp"
#include "services/auth/reply_fields.hpp"
#include "services/auth/session_store.hpp"
#include "services/http_client/headers.hpp"
#include "services/http_client/http_client.hpp"

namespace bv {

namespace {

constexpr const char* missing_token_message = "device.php missing token";
constexpr std::int64_t freshness_margin_seconds = 60;

std::int64_t now() { return unix_seconds(std::chrono::system_clock::now()); }

Json registration_body() {
  Json body = Json::object();
  body["app_version"] = client_version;
  body["fingerprint_hash"] = device_fingerprint();
  // An unknown computer name is registered under the label "PC".
  body["label"] = computer_name().value_or("PC");
  return body;
}

Task<std::optional<PersistedSession>> fresh_held_session(const AuthState& state) {
  auto guard = co_await state.session->read();
  // A held but stale session counts as none here, so bootstrap goes on to the file and then to
  // registration.
  if (!guard->has_value() || !is_fresh(**guard, now())) co_return std::nullopt;
  co_return clone_persisted_session(**guard);
}

Task<Result<PersistedSession>> register_device(const AuthState& state) {
  auto reply = co_await api_post("/auth/device.php", std::nullopt, registration_body());
  // A failed request passes its error on; nothing is saved or held.
  if (!reply) co_return fail(std::move(reply.error()));
  // Unlike a sign-in, the device_id comes from this reply, nothing from the held session.
  auto session = session_from_reply(*reply, reply_integer(*reply, "device_id"), missing_token_message);
  // A reply without a token fails with "device.php missing token"; nothing is saved.
  if (!session) co_return session;
  if (auto saved = co_await save_session(*session); !saved) co_return fail(std::move(saved.error()));
  co_await hold_session(state, *session);
  co_return session;
}

}  // namespace

std::int64_t unix_seconds(std::chrono::system_clock::time_point time) {
  auto seconds = std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
  // Flooring, not truncation: 1.9 s before the epoch floors to -2, which clamps to 0.
  return seconds < 0 ? 0 : static_cast<std::int64_t>(seconds);
}

bool is_fresh(const PersistedSession& session, std::int64_t now) {
  // With now 1000, expires_at 1061 is fresh and 1060 is not: the margin must be exceeded, not just
  // reached.
  return session.expires_at > now + freshness_margin_seconds;
}

std::string device_fingerprint() {
  std::string input(fingerprint_prefix);
  input += computer_name().value_or("unknown-host");
  input += '|';
  input += user_name().value_or("unknown-user");
  return sha256_hex(input);
}

Task<std::optional<PersistedSession>> load_session_file() {
  auto dir = storage_dir();
  if (!dir) co_return std::nullopt;
  auto read = [path = *dir / session_file_name] { return read_file(path); };  // named: see save_session
  auto file = co_await run_blocking(std::move(read));
  // Any failure of the blocking read, including a job lost on the pool, reads as no stored
  // session.
  if (!file) co_return std::nullopt;
  auto plaintext = decrypt_session(*file);
  if (!plaintext) co_return std::nullopt;
  auto session = persisted_session_from_text(
      std::string_view(reinterpret_cast<const char*>(plaintext->data()), plaintext->size()));
  if (!session) co_return std::nullopt;
  co_return std::move(*session);
}

Task<Result<PersistedSession>> bootstrap_session(AuthState state) {
  if (auto held = co_await fresh_held_session(state)) co_return std::move(*held);
  // A stored but stale session is dropped here without touching the file; registration replaces
  // it.
  if (auto stored = co_await load_session_file(); stored && is_fresh(*stored, now())) {
    co_await hold_session(state, *stored);
    co_return std::move(*stored);
  }
  co_return co_await register_device(state);
}

}  // namespace bv
