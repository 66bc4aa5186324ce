/*
 * Each way out runs the same order: the close hook if one is set, then any message, then
 * process::Exit with the status. The hook is the one piece of shared state, and a stop before it
 * is set just skips it. The stops call process::Write directly and ignore its result, since
 * WriteOrStop would turn a failed message into another stop.
 */
#include "common/stop.h"

#include <cstdint>
#include <string_view>

#include "common/process.h"

namespace halving {
namespace {

CloseHook close_hook = nullptr;

struct ErrorLine {
  char text[40];
  int length;
};

// Code 205 at offset 0x00012345 gives "Runtime error 205 at 0001:2345." The line always takes 33
// of the 40 characters: 14, 3 digits, 4, 9 and 3.
ErrorLine FormatErrorLine(int code, std::uint32_t offset) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  static constexpr char kPrefix[] = "Runtime error ";
  ErrorLine line{};
  int n = 0;
  for (const char* p = kPrefix; *p != '\0'; ++p) line.text[n++] = *p;
  line.text[n++] = static_cast<char>('0' + code / 100 % 10);
  line.text[n++] = static_cast<char>('0' + code / 10 % 10);
  line.text[n++] = static_cast<char>('0' + code % 10);
  for (const char* p = " at "; *p != '\0'; ++p) line.text[n++] = *p;
  for (int shift = 28; shift >= 0; shift -= 4) {
    line.text[n++] = kHex[(offset >> shift) & 0xF];
    // Shift 16 yields the fourth hex digit, so the colon splits the offset into two 16-bit halves.
    if (shift == 16) line.text[n++] = ':';
  }
  line.text[n++] = '.';
  line.text[n++] = '\r';
  line.text[n++] = '\n';
  line.length = n;
  return line;
}

}  // namespace

void SetCloseHook(CloseHook hook) { close_hook = hook; }

void EndProcess(int status) {
  if (close_hook != nullptr) close_hook();
  process::Exit(status);
}

void StopWithError(int code, const void* caller) {
  // Must be read in this function itself, which stays out of line; inside a helper it would name
  // this code.
  if (caller == nullptr) caller = __builtin_return_address(0);
  if (close_hook != nullptr) close_hook();
  const ErrorLine line = FormatErrorLine(code, process::PlaceInProgram(caller));
  // Nothing is left to report a failure to.
  process::Write(process::Channel::kOutput,
                 {line.text, static_cast<std::size_t>(line.length)});
  process::Exit(code);
}

[[gnu::noinline, gnu::cold]] void StopWithOverflowFromCaller() {
  StopWithError(kErrorOverflow, __builtin_return_address(0));
}

void StopWithWriteError(int error_number) {
  if (close_hook != nullptr) close_hook();
  static constexpr char kPrefix[] = "interval-halving: write error: ";
  using process::Channel;
  process::Write(Channel::kError, {kPrefix, sizeof kPrefix - 1});
  process::Write(Channel::kError, process::WriteErrorReason(error_number));
  process::Write(Channel::kError, "\n");
  process::Exit(kExitWriteError);
}

void WriteOrStop(process::Channel channel, std::string_view text) {
  const int error = process::Write(channel, text);
  if (error != 0) StopWithWriteError(error);
}

}  // namespace halving
