// The process services on POSIX systems:
//   write      output, the echo and standard error, retried after EINTR
//   poll       output inherited non-blocking, until it drains; once the
//              break has begun, whether there is room at all
//   strerror   why a write failed
//   _exit      the end, without the C library's exit handlers: the console
//              has been closed by then and nothing else is left to do

#include "common/process.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/code_reference.h"
#include "posix/signals.h"
#include "posix/terminal_device.h"

namespace halving::process {
namespace {

int FdOf(Channel channel) {
  switch (channel) {
    case Channel::kOutput:
      return STDOUT_FILENO;
    case Channel::kEcho:
      return posix::echo_fd;
    case Channel::kError:
      return STDERR_FILENO;
  }
  return -1;
}

// Whether `fd` has room for a write, waiting at most `timeout_ms`; a
// signal's wake-up ends the wait too.
bool HasRoom(int fd, int timeout_ms) {
  pollfd fds[2] = {{fd, POLLOUT, 0}, {posix::WakeFd(), POLLIN, 0}};
  const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  if (poll(fds, count, timeout_ms) <= 0) return false;
  if (fds[1].revents != 0) posix::DrainWakePipe();
  return fds[0].revents != 0;
}

}  // namespace

// Once a break has been signalled, a write never waits for room: the break
// ends the run also when output is a full pipe that never drains (SIGINT
// ends a blocked write with EINTR, or wakes the wait for room), and the
// break's own "^C" is written only where there is room.
int Write(Channel channel, std::string_view text) {
  const int fd = FdOf(channel);
  if (fd < 0 && channel == Channel::kEcho) return 0;  // unechoed
  while (!text.empty()) {
    if ((posix::break_signalled != 0 || posix::break_begun) &&
        !HasRoom(fd, 0)) {
      return 0;
    }
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      HasRoom(fd, -1);
      continue;
    }
    if (written < 0) return errno;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

std::string_view WriteErrorReason(int error_number) {
  return std::strerror(error_number);
}

std::uint32_t PlaceInProgram(const void* code) {
  return DistanceFromCodeReference(code);
}

void Exit(int status) { _exit(status); }

}  // namespace halving::process
