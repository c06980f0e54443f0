#include "commands/guides/guides_commands.hpp"

#include "commands/answers.hpp"

namespace bv {

Task<CommandOutcome> guides_list(AuthState /*state*/, Json args) {
  auto read = read_arguments("guides_list", std::move(args), Optional<std::string>{"category"},
                             Optional<std::string>{"tag"}, Optional<std::string>{"query"});
  if (!read) co_return reject_arguments(read.error());
  co_return answer_reply(fail(missing_service("guides")));
}

Task<CommandOutcome> guides_detail(AuthState /*state*/, Json args) {
  auto read = read_arguments("guides_detail", std::move(args), Required<std::string>{"slug"});
  if (!read) co_return reject_arguments(read.error());
  co_return answer_reply(fail(missing_service("guides")));
}

Task<CommandOutcome> guides_categories(AuthState /*state*/, Json /*args*/) {
  co_return answer_reply(fail(missing_service("guides")));
}

Task<CommandOutcome> guides_tags(AuthState /*state*/, Json /*args*/) {
  co_return answer_reply(fail(missing_service("guides")));
}

}  // namespace bv
