// Calls the console's control handler directly, as Windows does on a
// thread of its own, since wine never sends CTRL_BREAK_EVENT to one. With
// standard input a pipe that stays open and empty, the event must end the
// run with "^C" and status 255: sent while the program waits for input, or
// while it is busy, before the wait begins.
// Usage: windows_control_test (c | break) (waiting | busy)

#include <windows.h>

#include <cstring>

#include "console/console.h"
#include "windows/control.h"

namespace {

DWORD event = CTRL_C_EVENT;

// Sends the event once the program waits for its input.
DWORD WINAPI SendLater(void*) {
  while (!halving::terminal::Waiting()) SwitchToThread();
  halving::terminal::OnControl(event);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  if (std::strcmp(argv[1], "break") == 0) event = CTRL_BREAK_EVENT;
  halving::OpenConsole();
  if (std::strcmp(argv[2], "busy") == 0) {
    halving::terminal::OnControl(event);
  } else if (CreateThread(nullptr, 0, SendLater, nullptr, 0, nullptr) ==
             nullptr) {
    return 2;
  }
  halving::InputLine token;
  halving::ReadToken(token);  // input that never comes
  return 1;
}
