/*
 * Adapts the auth commands to the page: each takes the shared AuthState, reads its keys with
 * read_arguments when it has any, awaits the matching session service, and turns the resulting
 * session into the page's answer. A failed read rejects before any service is called.
 */
#include "commands/auth/auth_commands.hpp"

#include "commands/answers.hpp"
#include "services/auth/device_session.hpp"
#include "services/auth/sign_in.hpp"

namespace bv {

Task<CommandOutcome> auth_bootstrap(AuthState state, Json /*args*/) {
  // The arguments are ignored, so any value the page sends gets past reading.
  co_return answer_session(co_await bootstrap_session(std::move(state)));
}

Task<CommandOutcome> auth_register(AuthState state, Json args) {
  auto read = read_arguments("auth_register", std::move(args), Required<std::string>{"username"},
                             Required<std::string>{"password"}, Required<std::string>{"displayName"});
  if (!read) co_return reject_arguments(read.error());
  // The bindings refer into the tuple held by read, so the moves below hand the strings on to the
  // service.
  auto& [username, password, display_name] = *read;
  co_return answer_session(co_await register_user(std::move(state), std::move(username),
                                                  std::move(password), std::move(display_name)));
}

Task<CommandOutcome> auth_login(AuthState state, Json args) {
  auto read = read_arguments("auth_login", std::move(args), Required<std::string>{"username"},
                             Required<std::string>{"password"});
  if (!read) co_return reject_arguments(read.error());
  auto& [username, password] = *read;
  co_return answer_session(co_await login_user(std::move(state), std::move(username), std::move(password)));
}

Task<CommandOutcome> auth_me(AuthState state, Json /*args*/) {
  co_return answer_session(co_await refresh_user(std::move(state)));
}

Task<CommandOutcome> auth_logout(AuthState state, Json /*args*/) {
  // The result of logout_user is not examined, so the call resolves with null whatever the service
  // did.
  co_await logout_user(std::move(state));
  co_return answer_null();
}

}  // namespace bv
