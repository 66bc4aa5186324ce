// The console's terminal on POSIX systems (Linux, macOS, the BSDs): the
// seam itself, over signals.cc and terminal_device.cc.
//   isatty                  whether input is a terminal
//   poll                    every wait, woken by the self-pipe
//   read                    input, retried after EINTR; at a terminal one
//                           byte a read, so that keys not yet needed stay
//                           for whoever reads after the program

#include "console/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/read_ahead.h"
#include "posix/signals.h"
#include "posix/terminal_device.h"

namespace halving::terminal {
namespace {

using posix::Foreground;
using posix::kInput;

RedrawHook redraw_hook = nullptr;
BreakHook break_hook = nullptr;

// Waits until input is ready, or `timeout_ms` pass; false on the timeout.
// A break from outside ends the run from here; after a stop the terminal
// is taken again and the console's line drawn again from here, and in the
// background the program stops until continued. `gone` is set when the
// terminal has hung up.
bool AwaitInput(int timeout_ms, bool& gone) {
  pollfd fds[2] = {{kInput, POLLIN, 0}, {posix::WakeFd(), POLLIN, 0}};
  const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  for (;;) {
    if (posix::break_signalled != 0) break_hook();
    if (posix::from_keyboard) {
      const Foreground foreground = posix::HoldTerminal();
      if (posix::TakeDrawAgain()) {  // a break may come meanwhile: look again
        redraw_hook();
        continue;
      }
      if (foreground == Foreground::kGone) {
        gone = true;
        return true;
      }
      if (foreground == Foreground::kNo) {
        if (timeout_ms >= 0) return false;  // a look, not a wait for a key
        posix::WaitInBackground();
        continue;
      }
    }
    const int ready = poll(fds, count, timeout_ms);
    if (ready == 0) return false;
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[0].revents != 0) return true;  // read reports it
    posix::DrainWakePipe();
  }
}

}  // namespace

const bool kCodePageKeys = false;

// Until the program has the terminal, every signal keeps its action: a
// job killed while it waits in the background just ends.
bool Open(RedrawHook redraw, BreakHook on_break) {
  redraw_hook = redraw;
  break_hook = on_break;
  posix::OpenSignals();
  const bool keyboard = isatty(kInput) && posix::WaitForForeground();
  posix::HandleBreakSignal();
  if (!keyboard || !posix::EnterRawMode()) return false;
  posix::from_keyboard = true;
  posix::OpenEcho();
  return true;
}

std::ptrdiff_t Read(unsigned char* into, std::size_t room, int timeout_ms) {
  for (;;) {
    bool gone = false;
    if (!AwaitInput(timeout_ms, gone)) return kNothingYet;
    if (gone) return 0;
    const ssize_t n = read(kInput, into, posix::from_keyboard ? 1 : room);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      // A break from the terminal reaches a pipe's writer and the program
      // at once: its handler has run by the time the end of input that
      // the writer's end makes is read, and the break wins.
      if (posix::break_signalled != 0) break_hook();
      return 0;
    }
    // Continued in the foreground after the wait ended: the line comes
    // before the key is used.
    if (posix::from_keyboard && posix::TakeDrawAgain()) redraw_hook();
    return n;
  }
}

bool BreakPending() { return posix::break_signalled != 0; }

bool DropTypeahead() { return posix::DropTypeahead(); }

void AnnounceFinalKey() {}

}  // namespace halving::terminal
