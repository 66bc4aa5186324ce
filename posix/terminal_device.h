#pragma once

#include <unistd.h>

// The terminal device on POSIX systems: raw mode, the foreground, job
// control and where the echo goes. The program owns the terminal (raw mode
// in force) exactly while its process group is the foreground one and the
// run goes on; every stop, continue, hang-up and end moves between the two
// through one function (Follow, in terminal_device.cc).
namespace halving::posix {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

// Where the program stands to its terminal: in the foreground (or at a
// terminal that is not the controlling one, which has no foreground to
// lose), in the background, or cut off (the terminal has hung up).
enum class Foreground { kYes, kNo, kGone };

extern bool from_keyboard;  // input is a terminal, read key by key, raw
extern int echo_fd;         // where typed keys are echoed; -1: nowhere
extern bool break_begun;    // the break is ending the run

// Started in the background (`interval-halving &`), stops until brought to
// the foreground. False when that cannot happen (SIGTTIN ignored, the stop
// discarded, the terminal gone): input is then read as it is.
bool WaitForForeground();

// Takes raw mode for the run, with the handlers that give it back on every
// stop and end; false when the terminal refuses it.
bool EnterRawMode();

// Opens the echo's way to the terminal.
void OpenEcho();

// At a wait for a key: takes the terminal again if it was given back and
// the program runs in the foreground now.
Foreground HoldTerminal();

// At a wait for a key in the background: stops until continued.
void WaitInBackground();

// Whether the program has taken the terminal again after giving it back,
// so that its line is to be drawn again; true once for each time.
bool TakeDrawAgain();

// The break begins: drops the keys typed ahead where the terminal is the
// program's; false where it is not (the break then writes nothing there).
bool DropTypeahead();

}  // namespace halving::posix
