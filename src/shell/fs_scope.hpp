#pragma once

#include <span>
#include <string_view>

namespace bv::shell {

// Paths the file-system plugin may reach: a path must match an allow pattern and no deny
// pattern. Patterns are folder prefixes ("/srv/data" covers "/srv/data/x").
struct FsScope {
  std::span<const std::string_view> allow;
  std::span<const std::string_view> deny;
};

[[nodiscard]] bool scope_allows(const FsScope& scope, std::string_view path);

}  // namespace bv::shell
