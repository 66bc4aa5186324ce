#pragma once

#include <cstddef>
#include <string_view>

#include "console/keys.h"

// What each platform's terminal file gives the console above it. The
// console needs only this; which platform it runs on shows nowhere else.
namespace halving::terminal {

// Whether typed characters are single bytes of a code page (DOS), not
// UTF-8.
extern const bool kCodePageKeys;

// Given by the console: draws the current line again through WriteEcho,
// below whatever the shell wrote meanwhile.
using RedrawHook = void (*)();

// Prepares the console; true when input comes from a keyboard, key by key,
// false when it is a stream of bytes (a pipe or a file). A keyboard's
// NextKey calls `redraw` when the program goes on in the foreground after
// a stop.
bool Open(RedrawHook redraw);

// Keyboard: the next key, waiting for it; false when input has ended (the
// terminal has gone). A break signalled from outside ends the run here.
bool NextKey(Key& key);

// Stream: reads up to `room` bytes of input into `into`, waiting for at
// least one; gives their count, 0 once input has ended. A break signalled
// from outside ends the run here.
std::size_t ReadInput(unsigned char* into, std::size_t room);

// Writes to standard output; a failed write ends the run with a write
// error.
void WriteOutput(std::string_view text);

// Writes the echo of typed keys on the terminal they come from.
void WriteEcho(std::string_view text);

// The run waits for its final key next. Only a page says so, in words
// beside its terminal; a terminal or a console shows nothing.
void AnnounceFinalKey();

// Whether the break key has been pressed or signalled since the last look.
bool BreakPending();

// The break: drops keys typed ahead, writes "^C" and a line break where
// the keys are echoed, and ends the process with status 255.
[[noreturn]] void Break();

}  // namespace halving::terminal
