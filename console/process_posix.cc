// The process services on POSIX systems, and on Windows through the
// same calls of its C run-time:
//   write      the lines that end a run, on standard output and error
//   strerror   why a write failed
//   _exit      the end, without the C library's exit handlers: the console
//              has been closed by then and nothing else is left to do

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/process.h"

namespace halving::process {
namespace {

// Short lines only; the count fits the narrower type of some C runtimes.
void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const auto written =
        write(fd, text.data(), static_cast<unsigned>(text.size()));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nowhere left to report to
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Code addresses are measured from a constant of two bytes in a code
// section of its own, which the linker places among the program's
// functions: every image format keeps the code together, so its distance
// from each of them does not change with the load address. Its second byte
// is the reference, because no call can return there: what lies before it
// is this constant, never a call instruction. (The address of a function
// would not do: a call ending the function before it returns to its first
// byte, and on some processors a function's address names a descriptor in
// data.)
[[gnu::section(".text.code_reference"),
  gnu::used]] const unsigned char kCodeReference[2] = {0, 0};

}  // namespace

void WriteStandardOutput(std::string_view text) {
  WriteAll(STDOUT_FILENO, text);
}

void WriteStandardError(std::string_view text) {
  WriteAll(STDERR_FILENO, text);
}

std::string_view WriteErrorReason(int error_number) {
  return std::strerror(error_number);
}

std::string_view LineBreak() { return "\n"; }

std::uint32_t PlaceInProgram(const void* code) {
  const auto reference = reinterpret_cast<std::uintptr_t>(&kCodeReference[1]);
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(code) -
                                    reference);
}

void Exit(int status) { _exit(status); }

}  // namespace halving::process
