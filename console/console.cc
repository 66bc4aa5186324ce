#include "console/console.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "common/stop.h"

namespace halving {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

// Input read ahead from a pipe or a file.
struct ReadAhead {
  char bytes[4096];
  int position = 0;
  int length = 0;
  bool ended = false;
};
ReadAhead input;

// SIGINT, the break key, stays blocked except while the program waits for
// input, so that it can only strike at a wait or be found pending after a
// write, never in between.
sigset_t wait_mask;

void OnBreakSignal(int) {}

bool BreakPending() {
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, SIGINT) == 1;
}

void WriteAll(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(kOutput, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the screen is gone; nothing to show it on
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

[[noreturn]] void Break() {
  WriteAll("^C\n");
  EndProcess(kExitBreak);
}

// Blocks until input is ready; the break key ends the run from here.
void AwaitInput() {
  pollfd fd{kInput, POLLIN, 0};
  while (ppoll(&fd, 1, nullptr, &wait_mask) < 0) {
    if (errno != EINTR) return;  // let the read report it
    Break();
  }
}

// The next byte of input, or -1 at its end.
int NextByte() {
  if (input.position == input.length) {
    if (input.ended) return -1;
    for (;;) {
      AwaitInput();
      const ssize_t n = read(kInput, input.bytes, sizeof input.bytes);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {  // end of input, or input that cannot be read any more
        input.ended = true;
        return -1;
      }
      input.position = 0;
      input.length = static_cast<int>(n);
      break;
    }
  }
  return static_cast<unsigned char>(input.bytes[input.position++]);
}

}  // namespace

void OpenConsole() {
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  sigprocmask(SIG_BLOCK, &blocked, &wait_mask);
  sigdelset(&wait_mask, SIGINT);
  struct sigaction action {};
  action.sa_handler = OnBreakSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

void WriteText(std::string_view text) {
  WriteAll(text);
  if (BreakPending()) Break();
}

bool ReadLine(InputLine& line) {
  line.length = 0;
  int c = NextByte();
  if (c < 0) return false;
  for (; c >= 0 && c != '\n'; c = NextByte()) {
    if (line.length < kMaxLineLength) {
      line.text[line.length++] = static_cast<char>(c);
    }
  }
  return true;
}

void WaitForKey() { NextByte(); }

}  // namespace halving
