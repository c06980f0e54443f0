#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/environment.hpp"

namespace bv {

// The rules behind the Linux device identity, with their lookups replaceable for tests.

// The host name (gethostname), or none.
[[nodiscard]] std::optional<std::string> system_host_name();
// The login name of the process's real user from the user database (getpwuid_r), or none.
[[nodiscard]] std::optional<std::string> user_database_login_name();

struct IdentityLookups {
  std::function<std::optional<std::string>(const char* name)> variable = environment_variable;
  std::function<std::optional<std::string>()> host_name = system_host_name;
  std::function<std::optional<std::string>()> login_name = user_database_login_name;
};

// "COMPUTERNAME" if set, else the host name.
[[nodiscard]] std::optional<std::string> local_computer_name(const IdentityLookups& lookups);
// "USERNAME" if set, else the login name, else "USER".
[[nodiscard]] std::optional<std::string> local_user_name(const IdentityLookups& lookups);

}  // namespace bv
