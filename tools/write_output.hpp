#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>

// Writes a generated source whole. A file that cannot be opened, written or closed is
// reported and answered false, so the tool exits non-zero and the build stops there.
inline bool write_output(const char* tool, const char* path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (out.fail()) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", tool, path, std::strerror(errno));
    return false;
  }
  return true;
}
