#include "services/auth/sign_in.hpp"

#include "services/auth/reply_fields.hpp"
#include "services/auth/session_requests.hpp"
#include "services/auth/session_store.hpp"
#include "services/http_client/http_client.hpp"

namespace bv {

namespace {

constexpr const char* missing_token_message = "missing token in response";
constexpr const char* no_active_session_message = "Žádná aktivní session.";

Task<std::optional<std::int64_t>> held_device_id(const AuthState& state) {
  auto guard = co_await state.session->read();
  if (!guard->has_value()) co_return std::nullopt;
  co_return (*guard)->device_id;
}

// The whole sign-in in its turn: other sign-ins run alongside, a sign-out asked for later
// waits for it, and one asked for earlier has ended, file removal included, before it starts.
Task<Result<PersistedSession>> sign_in(AuthState state, std::string path, Json body) {
  auto turn = co_await state.sign_order->sign_in();
  auto reply = co_await post_with_session(state, std::move(path), std::move(body));
  if (!reply) co_return fail(std::move(reply.error()));
  co_return co_await apply_auth_response(state, std::move(*reply));
}

}  // namespace

Task<Result<PersistedSession>> register_user(AuthState state, std::string username,
                                             std::string password, std::string display_name) {
  Json body = Json::object();
  body["display_name"] = std::move(display_name);
  body["password"] = std::move(password);
  body["username"] = std::move(username);
  co_return co_await sign_in(std::move(state), "/auth/register.php", std::move(body));
}

Task<Result<PersistedSession>> login_user(AuthState state, std::string username,
                                          std::string password) {
  Json body = Json::object();
  body["password"] = std::move(password);
  body["username"] = std::move(username);
  co_return co_await sign_in(std::move(state), "/auth/login.php", std::move(body));
}

Task<Result<PersistedSession>> apply_auth_response(AuthState state, Json reply) {
  auto device_id = co_await held_device_id(state);
  auto session = session_from_reply(reply, device_id, missing_token_message);
  if (!session) co_return session;
  auto save_turn = co_await state.sign_order->save();
  if (auto saved = co_await save_session(*session); !saved) co_return fail(std::move(saved.error()));
  co_await hold_session(state, *session);
  co_return session;
}

Task<Result<PersistedSession>> refresh_user(AuthState state) {
  auto reply = co_await get_with_session(state, "/auth/me.php");
  if (!reply) co_return fail(std::move(reply.error()));
  auto user = take_reply_user(*reply);
  {
    auto guard = co_await state.session->write();
    if (guard->has_value()) {
      (*guard)->user = std::move(user);
      // Saved while still holding the write lock: no other task sees the new user before
      // the file has it (or has failed to get it).
      if (auto saved = co_await save_session(**guard); !saved) co_return fail(std::move(saved.error()));
    }
  }
  auto held = co_await held_session(state);
  if (!held) co_return fail(AppError::Api{"no_session", no_active_session_message});
  co_return std::move(*held);
}

Task<void> logout_user(AuthState state) {
  auto turn = co_await state.sign_order->sign_out();
  {
    // The read lock stays held for the whole request: a replacement of the session waits
    // until the server has been told.
    auto guard = co_await state.session->read();
    if (guard->has_value()) {
      (void)co_await api_post("/auth/logout.php", (*guard)->token, Json::object());
    }
  }
  {
    auto guard = co_await state.session->write();
    guard->reset();
  }
  (void)co_await delete_session_file();
}

}  // namespace bv
