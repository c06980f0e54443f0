#pragma once

#include <string_view>

#include "commands/auth/auth_commands.hpp"
#include "commands/broadcasts/broadcasts_commands.hpp"
#include "commands/codes/codes_commands.hpp"
#include "commands/command.hpp"
#include "commands/diagnostics/diagnostics_commands.hpp"
#include "commands/guides/guides_commands.hpp"
#include "commands/history/history_commands.hpp"
#include "commands/sessions/sessions_commands.hpp"

namespace bv {

struct NamedCommand {
  std::string_view name;
  CommandFn run;
};

// The one list of the page's commands: the matcher draws its candidates from it and the
// tests walk it, so a name changed here is changed everywhere.
inline constexpr NamedCommand command_table[] = {
    {"auth_bootstrap", auth_bootstrap},
    {"auth_register", auth_register},
    {"auth_login", auth_login},
    {"auth_me", auth_me},
    {"auth_logout", auth_logout},
    {"guides_list", guides_list},
    {"guides_detail", guides_detail},
    {"guides_categories", guides_categories},
    {"guides_tags", guides_tags},
    {"guides_report_progress", guides_report_progress},
    {"sessions_poll", sessions_poll},
    {"sessions_send_message", sessions_send_message},
    {"sessions_end", sessions_end},
    {"history_list", history_list},
    {"broadcasts_list", broadcasts_list},
    {"broadcasts_ack", broadcasts_ack},
    {"codes_redeem", codes_redeem},
    {"diagnostics_submit", diagnostics_submit},
};

}  // namespace bv
