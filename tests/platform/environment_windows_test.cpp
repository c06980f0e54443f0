/*
 * On Windows, checks that environment_variable and environment_text return UTF-16 values as UTF-8.
 * An unset variable and a value that is not valid UTF-16 both give nullopt. It also checks that
 * computer_name and user_name come only from COMPUTERNAME and USERNAME. ScopedWideEnv changes the
 * real process environment through the wide API and undoes every change when it goes out of scope,
 * so each case starts from the environment as it was.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/environment.hpp"

namespace bv {
namespace {

using Found = std::optional<std::string>;

// Sets or unsets variables in the process's own (UTF-16) environment for one test.
class ScopedWideEnv {
 public:
  ScopedWideEnv() = default;
  ScopedWideEnv(const ScopedWideEnv&) = delete;
  ScopedWideEnv& operator=(const ScopedWideEnv&) = delete;
  ~ScopedWideEnv() {
    // Restores in reverse order, so a variable set twice ends with its first saved value. For
    // example, setting X to "a" and then "b" saves the original and then "a"; the reverse pass
    // applies "a" and then the original.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first, it->second);
  }
  ScopedWideEnv& set(const std::wstring& name, std::optional<std::wstring> value) {
    saved_.emplace_back(name, current(name));
    apply(name, value);
    return *this;
  }

 private:
  static std::optional<std::wstring> current(const std::wstring& name) {
    std::vector<wchar_t> buffer(32768);  // the largest value Windows allows
    // GetEnvironmentVariableW returns 0 for both an empty value and an unset variable. Clearing
    // the last error first and then checking ERROR_ENVVAR_NOT_FOUND tells the two apart, so an
    // empty value is restored as empty.
    SetLastError(ERROR_SUCCESS);
    DWORD got = GetEnvironmentVariableW(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (got == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::wstring(buffer.data(), got);
  }
  static void apply(const std::wstring& name, const std::optional<std::wstring>& value) {
    // A null value deletes the variable instead of setting it to empty.
    SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
  }
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved_;
};

TEST(EnvironmentOnWindows, ReadsTheUtf16ValuesAsUtf8) {
  struct Case {
    const char* name;
    std::optional<std::wstring> value;
    Found variable;
  };
  const Case cases[] = {
      {"Czech", L"Kuchy\u0148-PC \u017dlu\u0165ou\u010dk\u00fd", "Kuchy\xc5\x88-PC \xc5\xbdlu\xc5\xa5ou\xc4\x8dk\xc3\xbd"},
      {"beyond the BMP", L"\u65e5\u672c \U0001D11E", "\xe6\x97\xa5\xe6\x9c\xac \xf0\x9d\x84\x9e"},
      {"empty", L"", ""},
      {"unset", std::nullopt, std::nullopt},
      {"unpaired surrogate", std::wstring(L"a\xD800z"), std::nullopt},
      {"longer than a first guess", std::wstring(5000, L'\u0159'), [] {
         // 5000 characters of two UTF-8 bytes each, so the expected text is 10000 bytes long.
         std::string r;
         for (int i = 0; i < 5000; ++i) r += "\xc5\x99";
         return r;
       }()},
  };
  for (const auto& c : cases) {
    ScopedWideEnv env;
    env.set(L"BV_TEST_VALUE", c.value);
    EXPECT_EQ(environment_variable("BV_TEST_VALUE"), c.variable) << c.name;
    EXPECT_EQ(environment_text("BV_TEST_VALUE"), c.variable) << c.name;
  }
}

TEST(EnvironmentOnWindows, TheIdentityIsTheTwoVariablesAndNothingElse) {
  struct Case {
    const char* name;
    std::optional<std::wstring> computer;
    std::optional<std::wstring> user;
    Found computer_name;
    Found user_name;
  };
  const Case cases[] = {
      {"both set", L"Kuchy\u0148-PC ", L"an\u011b\u017eka", "Kuchy\xc5\x88-PC ", "an\xc4\x9b\xc5\xbe" "ka"},
      {"empty values", L"", L"", "", ""},
      // Unset means unknown here: the host and login names are not consulted on Windows.
      {"both unset", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"not valid UTF-16", std::wstring(L"\xDC00"), std::wstring(L"x\xD800"), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    ScopedWideEnv env;
    // USER is set as well, to show it is not consulted here. The calls chain because set returns
    // the object.
    env.set(L"COMPUTERNAME", c.computer).set(L"USERNAME", c.user).set(L"USER", L"someone");
    EXPECT_EQ(computer_name(), c.computer_name) << c.name;
    EXPECT_EQ(user_name(), c.user_name) << c.name;
  }
}

}  // namespace
}  // namespace bv
