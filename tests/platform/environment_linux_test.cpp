#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>
#include <system_error>
#include <thread>

#include "platform/environment_linux.hpp"

namespace bv {
namespace {

using Found = std::optional<std::string>;

struct Case {
  const char* name;
  std::map<std::string, std::string> variables;  // every other variable is unset
  Found host_name;
  Found login_name;
  Found computer;
  Found user;
};

TEST(LocalIdentity, TheWindowsVariablesWinElseTheLocalNames) {
  const Case cases[] = {
      {"both set", {{"COMPUTERNAME", "Kuchyň-PC "}, {"USERNAME", "anna"}, {"USER", "root"}}, "host", "login",
       "Kuchyň-PC ", "anna"},
      {"both unset, names found", {{"USER", "from-env"}}, "build-7", "jana", "build-7", "jana"},
      {"empty values win", {{"COMPUTERNAME", ""}, {"USERNAME", ""}}, "host", "login", "", ""},
      {"login unknown, USER", {{"USER", "petr"}}, "host", std::nullopt, "host", "petr"},
      {"empty USER wins", {{"USER", ""}}, "host", std::nullopt, "host", ""},
      {"nothing obtainable", {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      // A set value that is not text decides too: it is not replaced by the local name.
      {"set but not text", {{"COMPUTERNAME", "\xff"}, {"USERNAME", "\xed\xa0\x80"}}, "host", "login",
       std::nullopt, std::nullopt},
      {"local names not text", {{"USER", "\xc0\xaf"}}, "\xff", "\xfe", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    IdentityLookups lookups{
        .variable = [&](const char* name) -> Found {
          auto at = c.variables.find(name);
          return at == c.variables.end() ? Found{} : at->second;
        },
        .host_name = [&] { return c.host_name; },
        .login_name = [&] { return c.login_name; },
    };
    EXPECT_EQ(local_computer_name(lookups), c.computer) << c.name;
    EXPECT_EQ(local_user_name(lookups), c.user) << c.name;
  }
}

TEST(LocalIdentity, SystemLookupsFindThisMachine) {
  EXPECT_TRUE(system_host_name().has_value());
  EXPECT_TRUE(user_database_login_name().has_value());  // the test runs as a listed user
}

struct NamespacedLookup {
  std::string refused;  // why the system gave no host-name namespace, if it did not
  Found found;
};

// The real lookup under `name`, in a host-name namespace of a thread of its own: the machine
// and the rest of the test keep their name.
NamespacedLookup system_host_name_as(const std::string& name) {
  NamespacedLookup result;
  std::thread([&] {
    if (::unshare(CLONE_NEWUTS) != 0 || ::sethostname(name.data(), name.size()) != 0) {
      result.refused = std::system_category().message(errno);
      return;
    }
    result.found = system_host_name();
  }).join();
  return result;
}

TEST(LocalIdentity, SystemHostNameReadsEveryLengthLinuxAllows) {
  const std::string longest = "a-host-name-of-sixty-four-characters-is-the-longest-linux-allows";
  ASSERT_EQ(longest.size(), std::size_t{HOST_NAME_MAX});
  for (std::size_t length : {std::size_t{1}, std::size_t{20}, longest.size() - 1, longest.size()}) {
    const std::string name = longest.substr(0, length);
    auto lookup = system_host_name_as(name);
    if (!lookup.refused.empty()) GTEST_SKIP() << "no private host-name namespace here: " << lookup.refused;
    EXPECT_EQ(lookup.found, name) << length << " characters";
  }
}

}  // namespace
}  // namespace bv
