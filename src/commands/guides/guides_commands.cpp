/*
 * Guide browsing commands: a filtered list, one guide by slug, and the category and tag lists,
 * each forwarding the service's reply or error through answer_reply.
 */
#include "commands/guides/guides_commands.hpp"

#include "commands/answers.hpp"
#include "services/guides/guides_service.hpp"

namespace bv {

Task<CommandOutcome> guides_list(AuthState state, Json args) {
  auto read = read_arguments("guides_list", std::move(args), Optional<std::string>{"category"},
                             Optional<std::string>{"tag"}, Optional<std::string>{"query"});
  if (!read) co_return reject_arguments(read.error());
  // Each filter may be absent or null and then reaches list_guides empty; a present value of
  // another kind, such as a number, rejects the call naming that key.
  auto& [category, tag, query] = *read;
  co_return answer_reply(co_await list_guides(std::move(state), std::move(category), std::move(tag), std::move(query)));
}

Task<CommandOutcome> guides_detail(AuthState state, Json args) {
  auto read = read_arguments("guides_detail", std::move(args), Required<std::string>{"slug"});
  if (!read) co_return reject_arguments(read.error());
  co_return answer_reply(co_await fetch_guide_detail(std::move(state), std::move(std::get<0>(*read))));
}

Task<CommandOutcome> guides_categories(AuthState state, Json /*args*/) {
  co_return answer_reply(co_await list_guide_categories(std::move(state)));
}

Task<CommandOutcome> guides_tags(AuthState state, Json /*args*/) {
  co_return answer_reply(co_await list_guide_tags(std::move(state)));
}

}  // namespace bv
