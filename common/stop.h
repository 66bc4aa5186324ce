#pragma once

#include <string_view>

#include "common/process.h"

namespace halving {

inline constexpr int kErrorMalformedNumber = 106;
inline constexpr int kErrorOverflow = 205;
inline constexpr int kExitBreak = 255;
inline constexpr int kExitWriteError = 74;  // EX_IOERR, as tools report it

// Everything that ends the process goes through here, so that the console
// is closed (and the terminal restored) on every way out.

// Called once, first thing, at every end of the process. The console sets it
// when it opens; it must be safe to call from a signal handler.
using CloseHook = void (*)();
void SetCloseHook(CloseHook hook);

// Closes the console and ends the process with `status`.
[[noreturn]] void EndProcess(int status);

// Ends the run with a run-time error: closes the console, writes
// "Runtime error NNN at SSSS:OOOO." and CR LF on standard output and exits
// with status `code`. The location is where `caller` lies in the program (by
// default, the return address of this call; process::PlaceInProgram), so it
// names the place that failed and stays the same from run to run of one build.
[[noreturn, gnu::noinline, gnu::cold]] void StopWithError(
    int code, const void* caller = nullptr);

// Ends the run with an overflow (205), located at the operation that calls
// this: inlined into each, it reports a place in that operation's own code.
// (Calls of StopWithError alone would not do: the compiler merges calls
// that end the run alike into one, and so their locations.) GCC takes the
// address of a label here, which is new in every copy inlined. clang inlines
// nothing that does, so there the place is the return address of a call
// that is not declared to end the run: the code after each call is then its
// own operation's, and no two calls can be merged.
void StopWithOverflowFromCaller();
[[gnu::always_inline]] inline void StopWithOverflow() {
#if defined(__clang__)
  StopWithOverflowFromCaller();
#else
here:
  StopWithError(kErrorOverflow, __extension__ && here);
#endif
}

// Output could not be written: closes the console, says why on standard
// error ("interval-halving: write error: ...") and exits with status 74.
[[noreturn]] void StopWithWriteError(int error_number);

// Writes `text` to `channel`; a failed write ends the run with a write
// error.
void WriteOrStop(process::Channel channel, std::string_view text);

}  // namespace halving
