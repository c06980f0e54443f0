#include "lib/run_app.hpp"

// The executable's entry reads no arguments and does nothing but start the application.
int main() { bv::run_app(); }
