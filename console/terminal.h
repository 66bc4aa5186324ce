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

// Prepares the console; true when input comes from a keyboard, key by key,
// false when it is a stream of bytes (a pipe or a file).
bool Open();

// Keyboard: the next key, waiting for it; false when input has ended (the
// terminal has gone). A break signalled from outside ends the run here.
bool NextKey(Key& key);

// Stream: the bytes read ahead and not used yet, waiting for more when
// there are none; empty once input has ended. A break signalled from
// outside ends the run here.
struct Bytes {
  const unsigned char* data;
  std::size_t size;
};
Bytes PendingBytes();
void UseBytes(std::size_t count);

// Writes to standard output; a failed write ends the run with a write
// error.
void WriteOutput(std::string_view text);

// Writes the echo of typed keys on the terminal they come from.
void WriteEcho(std::string_view text);

// Whether the break key has been pressed or signalled since the last look.
bool BreakPending();

// Given by the console, called by a keyboard's NextKey when the program
// goes on in the foreground after a stop: draws the current line again
// through WriteEcho, below whatever the shell wrote meanwhile.
void DrawLineAgain();

// The break: drops keys typed ahead, writes "^C" and a line break where
// the keys are echoed, and ends the process with status 255.
[[noreturn]] void Break();

}  // namespace halving::terminal
