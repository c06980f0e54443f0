/*
 * Registers the fs plugin with no page script and seven commands that share one handler. The
 * handler reads the "path" argument and rejects the call when the argument is missing or the path
 * lies outside the context's file-system scope. Otherwise it answers with the not-implemented
 * rejection for that command.
 */
#include <array>

#include "shell/fs_scope.hpp"
#include "shell/plugins/plugins.hpp"

namespace bv::shell {

namespace {

// Every operation names one path, which the scope must allow before anything is touched.
void scoped_operation(FrameworkCall call) {
  auto path = text_argument(call, "path");
  if (!path) return reject_with_text(*call.answer, path.error());
  if (!scope_allows(call.context.fs_scope, *path)) {
    return reject_with_text(*call.answer, "path not allowed by the file-system scope: " + *path);
  }
  reject_with_text(*call.answer, not_implemented_text(call.command));
}

constexpr std::array commands{
    FrameworkCommand{"plugin:fs|exists", scoped_operation},
    FrameworkCommand{"plugin:fs|mkdir", scoped_operation},
    FrameworkCommand{"plugin:fs|read_dir", scoped_operation},
    FrameworkCommand{"plugin:fs|read_file", scoped_operation},
    FrameworkCommand{"plugin:fs|read_text_file", scoped_operation},
    FrameworkCommand{"plugin:fs|read_text_file_lines", scoped_operation},
    FrameworkCommand{"plugin:fs|read_text_file_lines_next", scoped_operation},
};

}  // namespace

Plugin fs_plugin() { return Plugin{"fs", "", commands}; }

}  // namespace bv::shell
