#pragma once

#include <windows.h>

namespace halving::terminal {

// The console's control handler, which Windows calls on a thread of its
// own: Ctrl-C and Ctrl-Break as events end the run at once if the program
// waits, else at its next write or wait. Declared here for its test, which
// calls it directly: wine never sends a handler CTRL_BREAK_EVENT.
BOOL WINAPI OnControl(DWORD event);

}  // namespace halving::terminal
