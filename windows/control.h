#pragma once

#include <windows.h>

namespace halving::terminal {

// The console's control handler, which Windows calls on a thread of its
// own: Ctrl-C and Ctrl-Break as events end the run at once if the program
// waits, else at its next write or wait. Declared here for its test, which
// calls it directly: wine never sends a handler CTRL_BREAK_EVENT.
BOOL WINAPI OnControl(DWORD event);

// Whether the program is in a wait for input now, where an event ends the
// run from the handler's own thread: for the same test, which sends its
// event once the wait has begun.
bool Waiting();

}  // namespace halving::terminal
