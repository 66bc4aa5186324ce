// The terminal on POSIX systems (Linux, macOS, the BSDs), on POSIX.1-2008
// calls alone:
//   tcgetattr, tcsetattr    raw mode for the run, the found settings back
//   tcgetpgrp, getpgrp      whether the program owns the terminal now: no
//                           setting is ever made from the background
//   kill (SIGTTIN)          started in the background, wait to be brought to
//                           the foreground, as job-control programs do
//   tcflush                 the break drops keys typed ahead
//   poll                    every wait, the short wait after Escape,
//                           output inherited non-blocking, until it drains,
//                           and, continued in the background, a look every
//                           50 ms whether a shell has brought the job to
//                           the foreground without a SIGCONT
//   pipe, fcntl, write      a self-pipe: SIGINT and continuing wake the
//                           wait at once; fcntl (F_DUPFD_CLOEXEC) keeps the
//                           program's own descriptors above 2, so that a
//                           closed standard stream stays closed
//   sigaction, sigprocmask, raise, kill
//                           signals that end, stop or continue the process
//                           give the terminal back or take it again
//   sigaltstack             handlers run also when the stack has overflowed
//   syscall (rt_sigaction, rt_sigprocmask), Linux only
//                           the signals that the C library keeps for
//                           itself (from 32 up to SIGRTMIN: 32 and 33 in
//                           glibc, 32 to 34 in musl) restore the terminal
//                           too
//   isatty, fstat, ttyname, open
//                           where input comes from and where its echo goes
//   read, write             input and output, retried after EINTR; at a
//                           terminal one byte a read, so that keys not yet
//                           needed stay for whoever reads after the program

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/syscall.h>
#endif
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "common/stop.h"
#include "console/read_ahead.h"
#include "console/terminal.h"

namespace halving::terminal {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;
constexpr int kShortWaitMs = 40;
constexpr int kForegroundCheckMs = 50;

ReadAhead input;  // keys typed, and typed ahead

// The terminal has one owner, this state, changed by the program and by
// signal handlers alike (each runs with all other signals blocked):
//   kNotRaw    the terminal is as found (or input is no terminal)
//   kRaw       raw mode is in force
//   kGivenBack stopped from outside: the found settings are back, raw mode
//              to be taken again once the program runs in the foreground
//   kFinal     the run is ending: nothing takes raw mode again
enum TerminalState : int { kNotRaw, kRaw, kGivenBack, kFinal };
volatile sig_atomic_t state = kNotRaw;

bool at_terminal = false;  // input is a terminal read key by key
int echo_fd = kOutput;     // where typed keys are echoed; -1: nowhere
termios found_settings;
termios raw_settings;
KeyDecoder decoder;
RedrawHook redraw_hook = nullptr;

// SIGINT, the break from outside: noted, and a byte down the self-pipe
// wakes any wait at once.
volatile sig_atomic_t break_signalled = 0;
int wake_pipe[2] = {-1, -1};

volatile sig_atomic_t continued = 0;

// Continued in the foreground after a stop: the shell has written its own
// lines meanwhile, so the next wait draws the current line again.
volatile sig_atomic_t draw_again = 0;

// Signals whose default action ends the process: the terminal is given
// back before the process ends as the signal says. SIGINT is the break.
constexpr int kEndingSignals[] = {
    SIGTERM,   SIGHUP,  SIGQUIT, SIGPIPE, SIGSEGV, SIGBUS,
    SIGFPE,    SIGILL,  SIGABRT, SIGTRAP, SIGXCPU, SIGXFSZ,
    SIGSYS,    SIGALRM, SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM,
#ifdef SIGPOLL  // SIGIO where its default ends the process
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

// A terminal that is not the controlling one has no foreground to lose.
bool InForeground() {
  const pid_t foreground = tcgetpgrp(kInput);
  return foreground == -1 || foreground == getpgrp();
}

void TakeRawMode() {
  if (state == kFinal || !InForeground()) return;
  if (tcsetattr(kInput, TCSANOW, &raw_settings) == 0) state = kRaw;
}

// Gives the found settings back if raw mode is in force. Once final, the
// state stays final.
void GiveBack(TerminalState next) {
  if (state == kRaw && InForeground()) {
    tcsetattr(kInput, TCSANOW, &found_settings);
  }
  if (state == kRaw || state == kGivenBack || next == kFinal) state = next;
}

#if defined(__linux__) && defined(SIGRTMIN) &&                           \
    (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || \
     defined(__s390x__))
// On Linux the C library keeps the signals from 32 up to SIGRTMIN (34 in
// glibc, 35 in musl) for its threads: it refuses handlers for them and leaves
// them out of every mask it sets. This program runs no threads, so nothing in
// the library waits for them, and the system calls take them like any other
// signal.

// A signal action in the kernel's own form on these machines.
struct KernelAction {
  void (*handler)(int);
  unsigned long flags;
  void (*restorer)();
  unsigned long long mask;  // every signal, in the kernel's 64-bit set
};
using SignalMask = unsigned long long;
constexpr SignalMask kAllSignals = ~0ULL;

void HoldSignals(SignalMask& previous) {
  syscall(SYS_rt_sigprocmask, SIG_BLOCK, &kAllSignals, &previous,
          sizeof kAllSignals);
}
void ReleaseSignals(const SignalMask& previous) {
  syscall(SYS_rt_sigprocmask, SIG_SETMASK, &previous, nullptr, sizeof previous);
}

bool GetKernelAction(int signal, KernelAction& action) {
  return syscall(SYS_rt_sigaction, signal, nullptr, &action,
                 sizeof action.mask) == 0;
}
void SetKernelAction(int signal, const KernelAction& action) {
  syscall(SYS_rt_sigaction, signal, &action, nullptr, sizeof action.mask);
}

// A handler installed through the library holds off the reserved signals
// too while it runs.
void HoldAllDuring(int signal) {
  KernelAction action{};
  if (!GetKernelAction(signal, action)) return;
  action.mask = kAllSignals;
  SetKernelAction(signal, action);
}

// Its action is the default again by now (SA_RESETHAND), and the signal
// raised here is held off until the handler has returned.
void OnReservedSignal(int signal) {
  GiveBack(kFinal);
  kill(getpid(), signal);
}

// Each reserved signal not ignored gets the action that the library made
// for SIGCONT (its way back from a handler among it) with this handler.
void HandleReservedSignals() {
  KernelAction model{};
  if (!GetKernelAction(SIGCONT, model)) return;
  model.handler = OnReservedSignal;
  model.flags |= SA_RESETHAND;
  for (int signal = 32; signal < SIGRTMIN; ++signal) {
    KernelAction current{};
    if (GetKernelAction(signal, current) && current.handler != SIG_IGN) {
      SetKernelAction(signal, model);
    }
  }
}
#else
using SignalMask = sigset_t;

void HoldSignals(SignalMask& previous) {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
}
void ReleaseSignals(const SignalMask& previous) {
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}
void HoldAllDuring(int) {}
void HandleReservedSignals() {}
#endif

// The program's own changes of state run with every signal held off, so
// that no handler sees one half done.
struct SignalsBlocked {
  SignalMask previous;
  SignalsBlocked() { HoldSignals(previous); }
  ~SignalsBlocked() { ReleaseSignals(previous); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;
};

void CloseTerminal() {
  const SignalsBlocked blocked;
  GiveBack(kFinal);
}

// Lets `signal` take its default action now, from inside its handler.
void RaiseDefault(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, signal);
  sigprocmask(SIG_UNBLOCK, &mask, nullptr);
  raise(signal);
  sigprocmask(SIG_BLOCK, &mask, nullptr);
}

void Handle(int signal, void (*handler)(int));

// Wakes the wait at once (from a signal handler).
void WakeUp() {
  const char byte = 0;
  if (write(wake_pipe[1], &byte, 1) < 0) {
    // Full already: a wake-up is waiting.
  }
}

void OnEndingSignal(int signal) {
  GiveBack(kFinal);
  RaiseDefault(signal);
}

// Stopped from outside: the shell gets its settings back while the program
// sleeps. When it runs again, raw mode comes back here, also when the stop
// was discarded (a session leader's stop) and no SIGCONT follows.
void OnStopSignal(int signal) {
  const int saved_errno = errno;
  GiveBack(kGivenBack);
  RaiseDefault(signal);
  Handle(signal, OnStopSignal);
  if (state == kGivenBack) TakeRawMode();
  errno = saved_errno;
}

// Raw mode is set again only in the foreground: a job continued in the
// background leaves the terminal alone.
void OnContinueSignal(int) {
  const int saved_errno = errno;
  continued = 1;
  if (state == kRaw || state == kGivenBack) {
    TakeRawMode();
    if (state == kRaw) {
      draw_again = 1;
      WakeUp();
    }
  }
  errno = saved_errno;
}

void OnBreakSignal(int) {
  const int saved_errno = errno;
  break_signalled = 1;
  WakeUp();
  errno = saved_errno;
}

bool Ignored(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

// Handlers run on a stack of their own: a crash from a stack that has
// overflowed, or a signal that comes when it is nearly full, still finds
// room to give the terminal back.
alignas(16) unsigned char signal_stack[64 * 1024];

void OpenSignalStack() {
  stack_t stack{};
  stack.ss_sp = signal_stack;
  stack.ss_size = sizeof signal_stack;
  sigaltstack(&stack, nullptr);
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_ONSTACK;
  sigfillset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  HoldAllDuring(signal);
}

// A signal ignored when the program starts stays ignored.
void HandleUnlessIgnored(int signal, void (*handler)(int)) {
  if (!Ignored(signal)) Handle(signal, handler);
}

// The program's own descriptors lie above 2: one that took the place of a
// closed standard stream would be read as input or written as output.
int AboveStandard(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return moved;
}

void OpenWakePipe() {
  int fds[2];
  if (pipe(fds) != 0) return;
  for (int& fd : fds) {
    fd = AboveStandard(fd);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  if (fds[0] >= 0 && fds[1] >= 0) {
    wake_pipe[0] = fds[0];
    wake_pipe[1] = fds[1];
    return;
  }
  for (int fd : fds) {
    if (fd >= 0) close(fd);
  }
}

// Empties the self-pipe once what woke the wait has been dealt with.
void DrainWakePipe() {
  char bytes[16];
  while (read(wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

// Started in the background (`interval-halving &`), the program stops
// itself with SIGTTIN until its job is brought to the foreground. False
// when that cannot happen: SIGTTIN ignored, or the stop discarded because
// no shell controls the job.
bool WaitForForeground() {
  while (!InForeground()) {
    if (Ignored(SIGTTIN)) return false;
    continued = 0;
    kill(0, SIGTTIN);
    if (continued == 0) return false;
  }
  return true;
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
  for (int signal : kEndingSignals) HandleUnlessIgnored(signal, OnEndingSignal);
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    HandleUnlessIgnored(signal, OnEndingSignal);
  }
#endif
  HandleReservedSignals();
  for (int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    HandleUnlessIgnored(signal, OnStopSignal);
  }
  const SignalsBlocked blocked;
  state = kGivenBack;
  TakeRawMode();
  if (state == kRaw) return true;
  state = kNotRaw;  // refused: read the terminal as it is
  return false;
}

// Echo goes to the terminal that the keys come from, even when standard
// output goes elsewhere. Without a way to write to it (no descriptor left
// to open it with, and input open for reading only) the keys go unechoed.
int OpenEcho() {
  struct stat in {
  }, out{};
  if (isatty(kOutput) && fstat(kInput, &in) == 0 && fstat(kOutput, &out) == 0 &&
      in.st_rdev == out.st_rdev) {
    return kOutput;
  }
  const char* name = ttyname(kInput);
  const int fd = AboveStandard(
      name != nullptr ? open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1);
  if (fd >= 0) return fd;
  const int flags = fcntl(kInput, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY ? kInput : -1;
}

// Writes all of `data` to `fd`; false with errno set when a write fails.
// Output inherited non-blocking is full only for the moment: wait until it
// drains.
bool WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLOUT, 0};
      poll(&ready, 1, -1);
      continue;
    }
    if (written < 0) return false;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

void WriteOrStop(int fd, std::string_view text) {
  if (!WriteAll(fd, text.data(), text.size())) StopWithWriteError(errno);
}

// Whether the program holds the terminal, taking it again when it runs in
// the foreground after a stop. A shell that brings a job that runs in the
// background (after `bg`) to the foreground sends it no SIGCONT (bash's
// `fg`): nothing but this look tells the program.
bool HoldTerminal() {
  if (state != kGivenBack) return true;
  const SignalsBlocked blocked;
  if (state == kGivenBack) {
    TakeRawMode();
    if (state == kRaw) draw_again = 1;
  }
  return state != kGivenBack;
}

// Continued in the foreground after a stop: the line is drawn again below
// what the shell wrote meanwhile.
void DrawAgainIfContinued() {
  if (draw_again == 0) return;
  draw_again = 0;
  DrainWakePipe();
  redraw_hook();
}

// Waits until input is ready or `timeout_ms` pass (-1: no limit); false on
// the timeout. The break from outside ends the run from here, and after a
// stop the terminal is taken again and the console's line drawn again from
// here.
bool AwaitInput(int timeout_ms) {
  pollfd fds[2] = {{kInput, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
  const nfds_t count = wake_pipe[0] >= 0 ? 2 : 1;
  for (;;) {
    if (break_signalled != 0) Break();
    if (at_terminal) {
      const bool held = HoldTerminal();
      if (draw_again != 0) {  // a break may have come meanwhile: look again
        DrawAgainIfContinued();
        continue;
      }
      // Running in the background: the keys are the shell's, and reading
      // one would stop the program. The wait looks at the foreground again
      // every 50 ms, woken at once by a SIGCONT or a break.
      if (!held) {
        poll(fds + 1, count - 1, kForegroundCheckMs);
        continue;
      }
    }
    const int ready = poll(fds, count, timeout_ms);
    if (ready == 0) return false;
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[0].revents != 0) return true;  // read reports it
  }
}

// Reads up to `room` bytes once input is ready; 0 at the end of input (or
// when the terminal has gone), kNothingYet when `timeout_ms` passed first.
// A terminal gives one byte at a time: what the program does not need
// stays in the terminal for the shell or the next program.
ssize_t ReadWhenReady(unsigned char* into, std::size_t room, int timeout_ms) {
  for (;;) {
    if (!AwaitInput(timeout_ms)) return kNothingYet;
    const ssize_t n = read(kInput, into, at_terminal ? 1 : room);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      // A break from the terminal reaches a pipe's writer and the program
      // at once: its handler has run by the time the end of input that
      // the writer's end makes is read, and the break wins.
      if (break_signalled != 0) Break();
      return 0;
    }
    // Continued in the foreground after the wait ended: the line comes
    // before the key is used.
    if (at_terminal) DrawAgainIfContinued();
    return n;
  }
}

// Fills the keys' read-ahead once it is used up; false at the end of input
// or when `timeout_ms` passed first.
bool Refill(int timeout_ms) {
  return input.Refill([timeout_ms](unsigned char* into, std::size_t room) {
    return ReadWhenReady(into, room, timeout_ms);
  });
}

bool InputReady() {
  pollfd fd{kInput, POLLIN, 0};
  return poll(&fd, 1, 0) > 0;
}

// Reads what has been typed ahead into the read-ahead, without waiting.
void TakeTypeahead() {
  input.Append([](unsigned char* into, std::size_t room) -> ssize_t {
    if (!InputReady()) return kNothingYet;
    return read(kInput, into, room);
  });
}

}  // namespace

const bool kCodePageKeys = false;

// Until the program has the terminal, every signal keeps its action: a
// job killed while it waits in the background just ends.
bool Open(RedrawHook redraw) {
  redraw_hook = redraw;
  OpenWakePipe();
  OpenSignalStack();
  Handle(SIGCONT, OnContinueSignal);
  const bool keyboard = isatty(kInput) && WaitForForeground();
  HandleUnlessIgnored(SIGINT, OnBreakSignal);
  if (!keyboard || !EnterRawMode()) return false;
  at_terminal = true;
  echo_fd = OpenEcho();
  return true;
}

bool NextKey(Key& key) {
  // A byte that breaks off a sequence ends it and counts on its own: the
  // second of two keys waits here for the next call.
  static Key queued;
  static bool has_queued = false;
  if (has_queued) {
    has_queued = false;
    key = queued;
    return true;
  }
  for (;;) {
    if (input.Pending().size == 0 && !InputReady()) InputPaused(decoder);
    const bool settling = AwaitsShortWait(decoder);
    if (!Refill(settling ? kShortWaitMs : -1)) {
      if (!settling || input.Ended()) return false;
      key = ShortWaitEnded(decoder);
      return true;
    }
    const std::uint8_t byte = input.Pending().data[0];
    input.Use(1);
    const DecodedKeys keys = FeedByte(decoder, byte);
    if (keys.count == 0) continue;
    key = keys.keys[0];
    if (keys.count == 2) {
      queued = keys.keys[1];
      has_queued = true;
    }
    return true;
  }
}

std::size_t ReadInput(unsigned char* into, std::size_t room) {
  return static_cast<std::size_t>(ReadWhenReady(into, room, -1));
}

void WriteOutput(std::string_view text) { WriteOrStop(kOutput, text); }

void WriteEcho(std::string_view text) {
  if (echo_fd >= 0) WriteOrStop(echo_fd, text);
}

void AnnounceFinalKey() {}

bool BreakPending() {
  if (break_signalled != 0) return true;
  if (!at_terminal) return false;
  TakeTypeahead();
  return input.Holds(kBreakKey);
}

void Break() {
  const int fd = at_terminal ? echo_fd : kOutput;
  // From the background the terminal is left alone: no flush, no echo.
  const bool owned = !isatty(fd) || InForeground();
  if (at_terminal && owned) tcflush(kInput, TCIFLUSH);
  if (owned && fd >= 0) WriteOrStop(fd, "^C\n");
  EndProcess(kExitBreak);
}

}  // namespace halving::terminal
