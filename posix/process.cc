// The process services on POSIX systems:
//   write      the lines that end a run, on standard output and error
//   poll       output inherited non-blocking, until it drains
//   strerror   why a write failed
//   _exit      the end, without the C library's exit handlers: the console
//              has been closed by then and nothing else is left to do

#include "common/process.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/code_reference.h"

namespace halving::process {
namespace {

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLOUT, 0};
      poll(&ready, 1, -1);
      continue;
    }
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
  return DistanceFromCodeReference(code);
}

void Exit(int status) { _exit(status); }

}  // namespace halving::process
