#include <cstdio>

// The window and its web view arrive with the desktop shell; until then the program only
// says so, rather than pretending to open one.
int main() {
  std::fputs("brenvolt-support: the window is not built yet; it comes with the desktop shell.\n",
             stderr);
  return 0;
}
