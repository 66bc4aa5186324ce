// The process services in a browser page:
//   halving_write          standard output and standard error, both the
//                          page's terminal
//   emscripten_force_exit  the end: the page hears the status through the
//                          module's onExit, and nothing more of the module
//                          runs

#include "common/process.h"

#include <emscripten.h>

#include <cstring>

#include "web/page.h"

namespace halving::process {

void WriteStandardOutput(std::string_view text) {
  halving_write(text.data(), text.size());
}

void WriteStandardError(std::string_view text) {
  halving_write(text.data(), text.size());
}

std::string_view WriteErrorReason(int error_number) {
  return std::strerror(error_number);
}

std::string_view LineBreak() { return "\n"; }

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
