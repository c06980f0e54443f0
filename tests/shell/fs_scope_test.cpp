/*
 * Checks scope_allows. A default FsScope admits no path at all. A scope built from allow and deny
 * folder lists admits only an allowed folder and what lies below it, and a denial wins over an
 * allowance, even when dot-dot segments are used to reach it.
 */
#include <gtest/gtest.h>

#include "shell/fs_scope.hpp"

namespace bv::shell {
namespace {

TEST(FsScope, AnEmptyScopeAllowsNoPath) {
  for (const char* path : {"/", "/etc/passwd", "relative/file", "", "/srv/shared/notes.txt"}) {
    EXPECT_FALSE(scope_allows(FsScope{}, path)) << path;
  }
}

TEST(FsScope, FoldersCoverTheirContentsOnlyAndDenyWins) {
  constexpr std::string_view allow[] = {"/srv/data"};
  constexpr std::string_view deny[] = {"/srv/data/secret"};
  const FsScope scope{allow, deny};
  EXPECT_TRUE(scope_allows(scope, "/srv/data"));
  EXPECT_TRUE(scope_allows(scope, "/srv/data/a/b.txt"));
  // /srv/database begins with the text /srv/data but is not inside that folder, so a match must
  // end at a whole path segment, not at any character.
  EXPECT_FALSE(scope_allows(scope, "/srv/database"));
  // Once its dot-dot segments fold, this path is /etc/passwd, so it is refused even though its
  // text starts with the allowed folder.
  EXPECT_FALSE(scope_allows(scope, "/srv/data/../../etc/passwd"));
  EXPECT_FALSE(scope_allows(scope, "/srv/data/secret/key"));
  EXPECT_FALSE(scope_allows(scope, "/srv/data/x/../secret/key"));
  EXPECT_FALSE(scope_allows(scope, "srv/data/a"));
}

}  // namespace
}  // namespace bv::shell
