// The terminal device on POSIX systems, on POSIX.1-2008 calls alone:
//   tcgetattr, tcsetattr    raw mode for the run, the found settings back
//                           whenever the program does not own the terminal
//   tcgetpgrp, getpgrp, getsid
//                           whether the program runs in the foreground,
//                           and whether a shell could continue it after a
//                           stop: no setting is ever made from the
//                           background
//   read (of no bytes), kill (SIGTTIN)
//                           in the background, at a wait for a key, stop as
//                           a job that reads its terminal is stopped
//   poll                    where no shell can continue the job, a look
//                           every 50 ms whether it is in the foreground
//   sigaction, raise        the stop signals give the terminal back before
//                           the process stops; SIGCONT takes it again
//   tcflush                 the break drops keys typed ahead
//   isatty, fstat, ttyname, open, fcntl
//                           where the echo of typed keys goes

#include "posix/terminal_device.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>

#include <cerrno>

#include "common/stop.h"
#include "posix/signals.h"

namespace halving::posix {
namespace {

constexpr int kForegroundCheckMs = 50;

// The terminal's state, changed by the program and by signal handlers
// alike, always through Follow:
//   kNotRaw    the terminal is as found (or input is no terminal)
//   kRaw       raw mode is in force: the program owns the terminal
//   kGivenBack the found settings are back: stopped, or in the background
//   kFinal     the run is ending: nothing takes raw mode again
enum TerminalState : int { kNotRaw, kRaw, kGivenBack, kFinal };
volatile sig_atomic_t state = kNotRaw;

// The terminal was given back since the line was last drawn: the shell
// may have written its own lines meanwhile.
volatile sig_atomic_t given_back = 0;
volatile sig_atomic_t draw_again = 0;
volatile sig_atomic_t continued = 0;

termios found_settings;
termios raw_settings;

Foreground InForeground() {
  const pid_t foreground = tcgetpgrp(kInput);
  if (foreground == getpgrp()) return Foreground::kYes;
  if (foreground != -1) return Foreground::kNo;
  return errno == ENOTTY ? Foreground::kYes : Foreground::kGone;
}

// The system discards a stop signal where no shell could continue the
// job: its process group is the one that leads the session (under setsid,
// or as the first program of a terminal, as tmux starts it). There raw mode
// stays through the stop: given back, a key typed meanwhile would be read
// in the found settings (CR as LF, echoed by the terminal).
bool StopDiscarded() { return getpgrp() == getsid(0); }

enum class Event { kStopping, kRunning, kEnding };

// The one way between the program's terminal and the shell's. It runs
// with every signal held off: in a handler, or in SignalsBlocked.
Foreground Follow(Event event) {
  const Foreground foreground = InForeground();
  if (state == kNotRaw || state == kFinal) return foreground;
  const bool own = event == Event::kRunning && foreground == Foreground::kYes;
  if (state == kRaw && !own) {
    // From the background nothing is set: the terminal is the shell's.
    if (foreground == Foreground::kYes) {
      tcsetattr(kInput, TCSANOW, &found_settings);
    }
    state = kGivenBack;
    given_back = 1;
  } else if (state == kGivenBack && own &&
             tcsetattr(kInput, TCSANOW, &raw_settings) == 0) {
    state = kRaw;
    if (given_back != 0) draw_again = 1;
    given_back = 0;
  }
  if (event == Event::kEnding) state = kFinal;
  return foreground;
}

void GiveBackForGood() { Follow(Event::kEnding); }

void CloseTerminal() {
  const SignalsBlocked blocked;
  Follow(Event::kEnding);
}

// A stop the program did not see (SIGSTOP) shows when it goes on: a shell
// has put its own settings back meanwhile.
bool SettingsChanged() {
  termios now{};
  if (tcgetattr(kInput, &now) != 0) return false;
  return now.c_lflag != raw_settings.c_lflag ||
         now.c_iflag != raw_settings.c_iflag;
}

// Stopped from outside: the shell gets its settings back while the program
// sleeps, and the program takes them again once it runs in the foreground.
void OnStopSignal(int signal) {
  const int saved_errno = errno;
  if (!StopDiscarded()) Follow(Event::kStopping);
  RaiseDefault(signal);
  Handle(signal, OnStopSignal);
  Follow(Event::kRunning);
  if (draw_again != 0) WakeUp();
  errno = saved_errno;
}

// Continued: in the foreground the terminal is taken again; in the
// background the wait is woken, to stop as a job does.
void OnContinueSignal(int) {
  const int saved_errno = errno;
  continued = 1;
  if (state == kRaw && SettingsChanged()) {
    state = kGivenBack;
    given_back = 1;
  }
  Follow(Event::kRunning);
  if (draw_again != 0 || state == kGivenBack) WakeUp();
  errno = saved_errno;
}

// Stops the process group with SIGTTIN as the system stops a job that
// reads its terminal from the background: by such a read, of no bytes,
// with SIGTTIN at its default action meanwhile. The system looks at the
// foreground and stops the job in one step, so a `fg` just before the
// read finds the job running, and one just after continues it. (Where a
// read of no bytes looks at nothing, the stop is sent from here.) False
// when the stop was discarded, as where no shell can continue the job.
bool StopSelf() {
  struct sigaction handled {};
  struct sigaction stop_now {};
  stop_now.sa_handler = SIG_DFL;
  sigemptyset(&stop_now.sa_mask);
  sigaction(SIGTTIN, &stop_now, &handled);
  continued = 0;
  char none;
  const ssize_t n = read(kInput, &none, 0);
  if (n == 0 && continued == 0 && InForeground() == Foreground::kNo) {
    kill(0, SIGTTIN);
  }
  sigaction(SIGTTIN, &handled, nullptr);
  return continued != 0 || InForeground() != Foreground::kNo;
}

}  // namespace

bool from_keyboard = false;
int echo_fd = kOutput;
bool break_begun = false;

bool WaitForForeground() {
  Handle(SIGCONT, OnContinueSignal);
  for (;;) {
    const Foreground foreground = InForeground();
    if (foreground != Foreground::kNo) return foreground == Foreground::kYes;
    if (Ignored(SIGTTIN) || !StopSelf()) return false;
  }
}

// Every key reaches the program as it is typed, unechoed: no line editing,
// no signals from Ctrl-C, Ctrl-Z or Ctrl-\, no flow control from Ctrl-S and
// Ctrl-Q, no Ctrl-V, and Enter as CR. Output processing is on, whatever was
// found, so that a line break starts a new line.
bool EnterRawMode() {
  if (tcgetattr(kInput, &found_settings) != 0) return false;
  raw_settings = found_settings;
  raw_settings.c_lflag &=
      ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  raw_settings.c_iflag &=
      ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw_settings.c_oflag |= static_cast<tcflag_t>(OPOST | ONLCR);
  raw_settings.c_cc[VMIN] = 1;
  raw_settings.c_cc[VTIME] = 0;
  SetCloseHook(CloseTerminal);
  HandleEndingSignals(GiveBackForGood);
  for (int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    HandleUnlessIgnored(signal, OnStopSignal);
  }
  const SignalsBlocked blocked;
  state = kGivenBack;
  Follow(Event::kRunning);
  if (state == kRaw) return true;
  state = kNotRaw;  // refused: read the terminal as it is
  return false;
}

// Echo goes to the terminal that the keys come from, even when standard
// output goes elsewhere. Without a way to write to it (no descriptor left
// to open it with, and input open for reading only) the keys go unechoed.
void OpenEcho() {
  struct stat in {
  }, out{};
  if (isatty(kOutput) && fstat(kInput, &in) == 0 && fstat(kOutput, &out) == 0 &&
      in.st_rdev == out.st_rdev) {
    echo_fd = kOutput;
    return;
  }
  const char* name = ttyname(kInput);
  echo_fd = AboveStandard(
      name != nullptr ? open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1);
  if (echo_fd >= 0) return;
  const int flags = fcntl(kInput, F_GETFL);
  echo_fd = flags >= 0 && (flags & O_ACCMODE) != O_RDONLY ? kInput : -1;
}

Foreground HoldTerminal() {
  if (state == kRaw) return Foreground::kYes;
  const SignalsBlocked blocked;
  return Follow(Event::kRunning);
}

// In the background the keys are the shell's: the program stops as a job
// that reads them would, and `fg` continues it. Where it cannot stop
// (SIGTTIN ignored, or the stop discarded because no shell can continue the
// job) it keeps to its earlier way: it looks again every 50 ms whether it
// is in the foreground, woken at once by SIGCONT or a break.
void WaitInBackground() {
  if (!Ignored(SIGTTIN) && StopSelf()) return;
  pollfd wake{WakeFd(), POLLIN, 0};
  if (poll(&wake, WakeFd() >= 0 ? 1 : 0, kForegroundCheckMs) > 0) {
    DrainWakePipe();
  }
}

bool TakeDrawAgain() {
  if (draw_again == 0) return false;
  draw_again = 0;
  return true;
}

bool DropTypeahead() {
  break_begun = true;
  const int fd = from_keyboard ? echo_fd : kOutput;
  const bool owned = !isatty(fd) || InForeground() == Foreground::kYes;
  if (from_keyboard && owned) tcflush(kInput, TCIFLUSH);
  return owned;
}

}  // namespace halving::posix
