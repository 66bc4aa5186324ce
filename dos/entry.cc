// What runs around main: the static constructors before it, and the end of
// the process after it, through the one way out that puts the console back.
// .bss is already zero (dos/start.S).

#include "common/stop.h"

extern "C" {

using Constructor = void (*)();
extern const Constructor __init_array_start[];
extern const Constructor __init_array_end[];

void RunConstructors() {
  for (const Constructor* c = __init_array_start; c != __init_array_end; ++c) {
    (*c)();
  }
}

[[noreturn]] void EndWithStatus(int status) { halving::EndProcess(status); }

}  // extern "C"
