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
#include "common/stop.h"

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
  // Every image format keeps the program's code together, so the distance
  // from one of its functions does not change with the load address.
  const auto address = reinterpret_cast<std::uintptr_t>(code);
  const auto anchor = reinterpret_cast<std::uintptr_t>(&SetCloseHook);
  return static_cast<std::uint32_t>(address - anchor);
}

void Exit(int status) { _exit(status); }

}  // namespace halving::process
