// The process services in a browser page:
//   halving_write          output, the echo and standard error, all on the
//                          page's terminal
//   emscripten_force_exit  the end: the page hears the status through the
//                          module's onExit, and nothing more of the module
//                          runs

#include "common/process.h"

#include <emscripten.h>

#include <cstring>

#include "web/page.h"

namespace halving::process {

int Write(Channel, std::string_view text) {
  halving_write(text.data(), text.size());
  return 0;
}

std::string_view WriteErrorReason(int error_number) {
  return std::strerror(error_number);
}

// A code address here is the byte offset of a call in the wasm module (the
// engine's stack trace names it; see the link options), the same on every
// run of one build.
std::uint32_t PlaceInProgram(const void* code) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(code));
}

void Exit(int status) {
  emscripten_force_exit(status);
  __builtin_unreachable();
}

}  // namespace halving::process
