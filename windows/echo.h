#pragma once

#include <windows.h>

namespace halving::terminal {

// Where typed keys are echoed: the console, also when standard output goes
// elsewhere. Set when the console opens.
extern HANDLE echo_handle;

}  // namespace halving::terminal
