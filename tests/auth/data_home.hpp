#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/crypto.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace bv::test {

// Points the per-user folders into a temporary folder for one test.
class DataHome : public ::testing::Test {
 protected:
  TempDir root;
  ScopedEnv env;
  std::filesystem::path data_dir = root.path() / "local" / "Brenvolt" / "Support" / "data";
  std::filesystem::path key_file = data_dir / ".key";
  std::filesystem::path session_file = data_dir / "session.enc";

  void SetUp() override {
    env.set("XDG_DATA_HOME", root.path() / "local").set("XDG_CONFIG_HOME", root.path() / "roaming");
  }
  void unresolvable_folders() { env.unset("XDG_DATA_HOME").unset("XDG_CONFIG_HOME").unset("HOME"); }
  // A non-empty folder where the session file belongs: every save of it fails.
  void block_session_file() { std::filesystem::create_directories(session_file / "blocker"); }
};

inline Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

}  // namespace bv::test
