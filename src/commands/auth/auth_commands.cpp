#include "commands/auth/auth_commands.hpp"

#include "commands/answers.hpp"

namespace bv {

Task<CommandOutcome> auth_bootstrap(AuthState /*state*/, Json /*args*/) {
  co_return answer_session(fail(missing_service("auth")));
}

Task<CommandOutcome> auth_register(AuthState /*state*/, Json args) {
  auto read = read_arguments("auth_register", std::move(args), Required<std::string>{"username"},
                             Required<std::string>{"password"}, Required<std::string>{"displayName"});
  if (!read) co_return reject_arguments(read.error());
  co_return answer_session(fail(missing_service("auth")));
}

Task<CommandOutcome> auth_login(AuthState /*state*/, Json args) {
  auto read = read_arguments("auth_login", std::move(args), Required<std::string>{"username"},
                             Required<std::string>{"password"});
  if (!read) co_return reject_arguments(read.error());
  co_return answer_session(fail(missing_service("auth")));
}

Task<CommandOutcome> auth_me(AuthState /*state*/, Json /*args*/) {
  co_return answer_session(fail(missing_service("auth")));
}

Task<CommandOutcome> auth_logout(AuthState /*state*/, Json /*args*/) {
  co_return reject_error(missing_service("auth"));
}

}  // namespace bv
