#pragma once

#include <cstdio>
#include <cstdlib>

// A fuzz target's assertion: says which property failed and aborts, which
// libFuzzer reports with the input that did it.
inline void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}
