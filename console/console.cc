#include "console/console.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "common/stop.h"
#include "console/keys.h"
#include "console/line_editor.h"

namespace halving {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;
constexpr int kEscapeWaitMs = 40;
constexpr int kEndOfInput = -1;
constexpr int kTimedOut = -2;
constexpr unsigned char kBreakKey = 0x03;  // Ctrl-C

// Input read ahead of its use.
struct ReadAhead {
  unsigned char bytes[4096];
  int position = 0;
  int length = 0;
  bool ended = false;
};
ReadAhead input;

// At a terminal: the settings found there, restored on every way out.
bool at_terminal = false;
termios found_settings;
termios raw_settings;
KeyDecoder decoder;
LineEditor editor;

// The break key from outside, SIGINT, stays blocked except while the
// program waits for input, so it strikes at a wait or is found pending
// after a write, never in between.
sigset_t wait_mask;

// Signals after which the terminal must be given back before the process
// ends as the signal says.
constexpr int kFatalSignals[] = {
    SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,
    SIGABRT, SIGTRAP, SIGXCPU, SIGXFSZ, SIGSYS,  SIGALRM, SIGUSR1, SIGUSR2};

void RestoreTerminal() {
  if (at_terminal) tcsetattr(kInput, TCSANOW, &found_settings);
}

volatile sig_atomic_t break_signalled = 0;

void OnBreakSignal(int) { break_signalled = 1; }

// Gives the terminal back, then lets the signal do what it would have done.
void OnFatalSignal(int signal) {
  RestoreTerminal();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, signal);
  sigprocmask(SIG_UNBLOCK, &mask, nullptr);
  raise(signal);
}

// Stopped from outside: the shell gets its terminal settings back while the
// program sleeps, and the raw mode returns when it continues.
void OnStopSignal(int) {
  const int saved_errno = errno;
  RestoreTerminal();
  signal(SIGTSTP, SIG_DFL);
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &mask, nullptr);
  raise(SIGTSTP);
  signal(SIGTSTP, OnStopSignal);
  errno = saved_errno;
}

void OnContinueSignal(int) {
  const int saved_errno = errno;
  if (at_terminal) tcsetattr(kInput, TCSANOW, &raw_settings);
  errno = saved_errno;
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void EnterRawMode() {
  if (tcgetattr(kInput, &found_settings) != 0) return;
  raw_settings = found_settings;
  // Every key reaches the program as it is typed, unechoed: no line
  // editing, no signals from Ctrl-C, Ctrl-Z or Ctrl-\, no flow control from
  // Ctrl-S and Ctrl-Q, no Ctrl-V, and Enter as CR. Output processing stays.
  raw_settings.c_lflag &=
      ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  raw_settings.c_iflag &=
      ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw_settings.c_cc[VMIN] = 1;
  raw_settings.c_cc[VTIME] = 0;
  for (int signal : kFatalSignals) Handle(signal, OnFatalSignal);
  Handle(SIGTSTP, OnStopSignal);
  Handle(SIGCONT, OnContinueSignal);
  at_terminal = true;
  SetCloseHook(RestoreTerminal);
  tcsetattr(kInput, TCSANOW, &raw_settings);
}

void WriteAll(const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(kOutput, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the screen is gone; nothing to show it on
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

[[noreturn]] void Break() {
  if (at_terminal) tcflush(kInput, TCIFLUSH);  // keys typed ahead go too
  WriteAll("^C\n", 3);
  EndProcess(kExitBreak);
}

// Blocks until input is ready or `timeout_ms` pass (-1: no limit); false
// on the timeout. The break key from outside ends the run from here.
bool AwaitInput(int timeout_ms) {
  pollfd fd{kInput, POLLIN, 0};
  timespec timeout{0, static_cast<long>(timeout_ms) * 1000000};
  for (;;) {
    const int ready =
        ppoll(&fd, 1, timeout_ms < 0 ? nullptr : &timeout, &wait_mask);
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // let the read report it
    if (break_signalled != 0) Break();
  }
}

// Reads what is there into the read-ahead, without waiting.
void TakeTypeahead() {
  if (input.ended || input.length == static_cast<int>(sizeof input.bytes))
    return;
  pollfd fd{kInput, POLLIN, 0};
  if (poll(&fd, 1, 0) <= 0) return;
  if (input.position == input.length) input.position = input.length = 0;
  const ssize_t n =
      read(kInput, input.bytes + input.length,
           sizeof input.bytes - static_cast<std::size_t>(input.length));
  if (n > 0) input.length += static_cast<int>(n);
}

// The next byte of input, kEndOfInput at its end (or when the terminal has
// gone), or kTimedOut if `timeout_ms` passed without one.
int NextByte(int timeout_ms = -1) {
  while (input.position == input.length) {
    if (input.ended) return kEndOfInput;
    if (!AwaitInput(timeout_ms)) return kTimedOut;
    const ssize_t n = read(kInput, input.bytes, sizeof input.bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      input.ended = true;
      return kEndOfInput;
    }
    input.position = 0;
    input.length = static_cast<int>(n);
  }
  return input.bytes[input.position++];
}

bool BreakPending() {
  sigset_t pending;
  sigpending(&pending);
  if (sigismember(&pending, SIGINT) == 1) return true;
  if (!at_terminal) return false;
  TakeTypeahead();
  for (int i = input.position; i < input.length; ++i) {
    if (input.bytes[i] == kBreakKey) return true;
  }
  return false;
}

// The next key at the terminal; false at the end of input. Ctrl-C breaks.
bool NextKey(Key& key) {
  static DecodedKeys queued;
  static int next_queued = 0;
  while (next_queued == queued.count) {
    next_queued = 0;
    queued.count = 0;
    const int byte =
        NextByte(AwaitsEscapeTimeout(decoder) ? kEscapeWaitMs : -1);
    if (byte == kEndOfInput) return false;
    if (byte == kTimedOut) {
      queued.keys[queued.count++] = EscapeTimedOut(decoder);
    } else {
      queued = FeedByte(decoder, static_cast<std::uint8_t>(byte));
    }
  }
  key = queued.keys[next_queued++];
  if (key.kind == KeyKind::kControl &&
      key.bytes[0] == static_cast<char>(kBreakKey)) {
    Break();
  }
  return true;
}

bool ReadTerminalLine(InputLine& line) {
  editor.line.length = 0;
  for (;;) {
    Key key;
    if (!NextKey(key)) return false;
    const EditStep step = ApplyKey(editor, key);
    if (step.echo_length > 0) {
      WriteText({step.echo, static_cast<std::size_t>(step.echo_length)});
    }
    if (step.done) {
      line = editor.line;
      return true;
    }
  }
}

bool ReadPlainLine(InputLine& line) {
  line.length = 0;
  int c = NextByte();
  if (c == kEndOfInput) return false;
  for (; c != kEndOfInput && c != '\n'; c = NextByte()) {
    if (line.length < kMaxLineLength)
      line.text[line.length++] = static_cast<char>(c);
  }
  return true;
}

}  // namespace

void OpenConsole() {
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  sigprocmask(SIG_BLOCK, &blocked, &wait_mask);
  sigdelset(&wait_mask, SIGINT);
  Handle(SIGINT, OnBreakSignal);
  if (isatty(kInput) && isatty(kOutput)) EnterRawMode();
}

void WriteText(std::string_view text) {
  WriteAll(text.data(), text.size());
  if (BreakPending()) Break();
}

bool ReadLine(InputLine& line) {
  return at_terminal ? ReadTerminalLine(line) : ReadPlainLine(line);
}

void WaitForKey() {
  if (at_terminal) {
    Key key;
    NextKey(key);
  } else {
    NextByte();
  }
}

}  // namespace halving
