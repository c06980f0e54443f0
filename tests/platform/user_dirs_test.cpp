/*
 * Checks project_dir on the XDG rules. The folder is resolved below the data base, taken from
 * XDG_DATA_HOME or else HOME/.local/share, and created. When no usable base is set, it fails with
 * a Generic "Cannot resolve project dirs". Each case gets its own TempDir and ScopedEnv, so its
 * variables end with the loop iteration.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/user_dirs.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace bv {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  const char* data_home;    // nullptr: unset; "@" marks the temp folder
  const char* config_home;
  const char* home;
  const char* expected;     // below the temp folder, or nullptr for "Cannot resolve project dirs"
};

// Replaces a leading "@" with the temp root, so root /tmp/x and "@/data" give "/tmp/x/data".
// Values without "@", such as "rel/data", pass through unchanged.
std::string in(const fs::path& root, const char* value) {
  std::string text(value);
  if (text.starts_with('@')) return root.string() + text.substr(1);
  return text;
}

TEST(ProjectDir, ResolvesFromTheXdgVariablesOrHome) {
  // Both a data base and a config base must resolve, each from its XDG variable or from HOME, but
  // only the data base decides the path. Relative or empty XDG values fall back to HOME, and a
  // relative HOME fails.
  const Case cases[] = {
      {"both xdg set", "@/data", "@/config", nullptr, "/data/Brenvolt/Support/data"},
      {"xdg unset, home", nullptr, nullptr, "@/home", "/home/.local/share/Brenvolt/Support/data"},
      {"config from home", "@/data", nullptr, "@/home", "/data/Brenvolt/Support/data"},
      {"relative xdg ignored", "rel/data", "@/config", "@/home",
       "/home/.local/share/Brenvolt/Support/data"},
      {"empty xdg ignored", "", "@/config", "@/home", "/home/.local/share/Brenvolt/Support/data"},
      {"nothing set", nullptr, nullptr, nullptr, nullptr},
      {"roaming missing", "@/data", nullptr, nullptr, nullptr},
      {"local missing", nullptr, "@/config", nullptr, nullptr},
      {"relative home", nullptr, nullptr, "home", nullptr},
  };
  for (const auto& c : cases) {
    test::TempDir root;
    test::ScopedEnv env;
    auto put = [&](const char* name, const char* value) {
      if (value) {
        env.set(name, in(root.path(), value));
      } else {
        env.unset(name);
      }
    };
    put("XDG_DATA_HOME", c.data_home);
    put("XDG_CONFIG_HOME", c.config_home);
    put("HOME", c.home);
    auto dir = project_dir("data");
    if (c.expected == nullptr) {
      ASSERT_FALSE(dir.has_value()) << c.name;
      ASSERT_TRUE(dir.error().is<AppError::Generic>()) << c.name;
      EXPECT_EQ(dir.error().as<AppError::Generic>()->text, "Cannot resolve project dirs") << c.name;
      continue;
    }
    ASSERT_TRUE(dir.has_value()) << c.name;
    EXPECT_EQ(*dir, root.path().string() + c.expected) << c.name;
    // A successful call must leave the folder existing.
    EXPECT_TRUE(fs::is_directory(*dir)) << c.name;
  }
}

class ProjectDirIn : public ::testing::Test {
 protected:
  test::TempDir root;
  test::ScopedEnv env;
  void SetUp() override {
    env.set("XDG_DATA_HOME", root.path() / "data").set("XDG_CONFIG_HOME", root.path() / "config");
  }
};

TEST_F(ProjectDirIn, ComesBackAfterBeingDeleted) {
  auto first = project_dir("cache");
  ASSERT_TRUE(first.has_value());
  // Deleting the whole data tree must not change the next result, and that call must make the
  // folder again.
  fs::remove_all(root.path() / "data");
  auto second = project_dir("cache");
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(*first, *second);
  EXPECT_TRUE(fs::is_directory(*second));
}

TEST_F(ProjectDirIn, AFileInTheWayIsAnIoError) {
  fs::create_directories(root.path() / "data" / "Brenvolt");
  // A regular file where a folder belongs makes creation fail as Io, not as the Generic resolution
  // error.
  std::ofstream(root.path() / "data" / "Brenvolt" / "Support") << "not a folder";
  auto dir = project_dir("data");
  ASSERT_FALSE(dir.has_value());
  EXPECT_TRUE(dir.error().is<AppError::Io>());
}

}  // namespace
}  // namespace bv
