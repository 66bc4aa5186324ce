#pragma once

#include <cstddef>

// What each platform's terminal gives the console above it (with the
// writes and the end of the process in common/process.h). The console
// needs only this; which platform it runs on shows nowhere else.
namespace halving::terminal {

// Whether typed characters are single bytes of a code page (DOS), not
// UTF-8.
extern const bool kCodePageKeys;

// Given by the console: draws the current line again, below whatever the
// shell wrote meanwhile.
using RedrawHook = void (*)();
// Given by the console: the break, which ends the run. A platform calls it
// when a break signalled from outside finds the program waiting.
using BreakHook = void (*)();

// Prepares the console; true when input comes from a keyboard, key by key,
// false when it is a stream of bytes (a pipe or a file). At a keyboard
// `redraw` is called when the program goes on in the foreground after a
// stop.
bool Open(RedrawHook redraw, BreakHook on_break);

// Reads up to `room` bytes of input into `into`: at a keyboard the bytes
// that the keys typed send, as a terminal sends them; from a stream its
// bytes. Waits at most `timeout_ms` (-1: for as long as it takes; a
// timeout is asked only at a keyboard). Gives their count, 0 once input has
// ended, or kNothingYet (console/read_ahead.h) when nothing came in time.
std::ptrdiff_t Read(unsigned char* into, std::size_t room, int timeout_ms);

// Whether a break has been signalled from outside, or the break key waits
// among keys that the platform holds typed ahead, since the last look.
bool BreakPending();

// The break begins: drops the keys typed ahead. False when the terminal
// is not the program's to touch now (its job runs in the background), and
// the break writes nothing there.
bool DropTypeahead();

// The run waits for its final key next. Only a page says so, in words
// beside its terminal; a terminal or a console shows nothing.
void AnnounceFinalKey();

}  // namespace halving::terminal
