/*
 * Linux side of the environment lookups. It reads variables, the host name and the user database's
 * login name, and combines them into a computer name and a user name. IdentityLookups bundles
 * these sources, so local_computer_name and local_user_name can be driven with substitutes.
 * computer_name and user_name pass a default-constructed one.
 */
#include "platform/environment_linux.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "core/utf8.hpp"

namespace bv {

namespace {

// Caps the doubling below: starting from 1024 bytes, the retries stop once the buffer reaches 1
// MiB.
constexpr std::size_t max_entry_bytes = 1 << 20;  // far beyond any real user database entry

std::optional<std::string> valid_text(std::optional<std::string> value) {
  if (!value || !is_valid_utf8(*value)) return std::nullopt;
  return value;
}

// A set variable decides, even when empty or not valid text; only an unset one falls through.
std::optional<std::string> variable_or(const IdentityLookups& lookups, const char* name,
                                       const std::function<std::optional<std::string>()>& equivalent) {
  // A set variable that is empty comes back as an empty string. A set variable that is not valid
  // text gives none without trying the equivalent.
  if (auto value = lookups.variable(name)) return valid_text(std::move(value));
  return valid_text(equivalent());
}

}  // namespace

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): nothing here sets variables
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> system_host_name() {
  char name[HOST_NAME_MAX + 1] = {};  // the longest name and its terminator
  // Both a failed call and an empty host name count as not found.
  if (::gethostname(name, sizeof name) != 0 || name[0] == '\0') return std::nullopt;
  return std::string(name);
}

std::optional<std::string> user_database_login_name() {
  long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // When sysconf gives no positive suggestion, the buffer starts at 1024 bytes.
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
  passwd entry{};
  passwd* found = nullptr;
  int error = 0;
  // ERANGE means the buffer was too small, so it doubles and retries. This goes on until the call
  // returns something else or the cap is reached.
  while ((error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < max_entry_bytes) {
    buffer.resize(buffer.size() * 2);
  }
  // A zero result with found left null means the uid has no entry, so both are checked. An empty
  // name counts as none too.
  if (error != 0 || found == nullptr || found->pw_name == nullptr || found->pw_name[0] == '\0') {
    return std::nullopt;
  }
  return std::string(found->pw_name);
}

std::optional<std::string> local_computer_name(const IdentityLookups& lookups) {
  return variable_or(lookups, "COMPUTERNAME", lookups.host_name);
}

std::optional<std::string> local_user_name(const IdentityLookups& lookups) {
  // When USERNAME is unset, the user database's login name comes next. USER is consulted only if
  // that is missing or not valid text, and variable_or checks USER's value with valid_text as
  // well.
  return variable_or(lookups, "USERNAME", [&] {
    if (auto login = valid_text(lookups.login_name())) return login;
    return lookups.variable("USER");
  });
}

std::optional<std::string> computer_name() { return local_computer_name({}); }

std::optional<std::string> user_name() { return local_user_name({}); }

}  // namespace bv
