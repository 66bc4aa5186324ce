#pragma once

#include <string_view>

namespace halving {

inline constexpr int kMaxLineLength = 126;

// One line of keyboard input, without its line end.
struct InputLine {
  char text[kMaxLineLength] = {};
  int length = 0;
  std::string_view View() const {
    return {text, static_cast<std::size_t>(length)};
  }
};

// The console: keyboard input from standard input, screen output to
// standard output (the echo of typed keys to the keyboard's terminal), and
// the break key. Opened once, before anything else;
// closed only through EndProcess or StopWithError.
void OpenConsole();

// Writes text at the cursor ("\n" is a line break). A break key pressed
// since the last write takes effect right after it.
void WriteText(std::string_view text);

// Reads one input line and gives its number token: the first run of
// characters above code 32, its first 64 characters (empty for a blank
// line). At a keyboard a line holds at most 126 bytes and characters beyond
// are refused as they are typed; from a pipe or a file a line may be of any
// length. False at end of input.
bool ReadToken(InputLine& token);

// Waits for one key press (from a pipe or a file: one byte, or the end of
// input).
void WaitForKey();

}  // namespace halving
