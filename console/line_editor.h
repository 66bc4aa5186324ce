#pragma once

#include "console/console.h"
#include "console/keys.h"

namespace halving {

// The line input of the console, key by key:
//
//   printable character    added and echoed while the line holds fewer than
//                          126 bytes, refused without echo after that
//   Backspace (0x08, 0x7F), Ctrl-S
//                          removes the last character, echoing backspace,
//                          space, backspace
//   Escape, Ctrl-A         removes all characters in the same way
//   Ctrl-D                 brings back the next character of the previous
//                          line, at the same position, and echoes it
//   Ctrl-F                 brings back all its remaining characters
//   Enter (CR or LF)       ends the line and echoes a line break
//   anything else          ignored
//
// A UTF-8 character counts as one character (one column) for echo,
// Backspace and the previous line; the 126 limit counts bytes. With
// `code_page` set (DOS) every byte is one character.
struct LineEditor {
  InputLine line;
  InputLine previous;  // the last line ended with Enter
  bool code_page = false;
};

struct EditStep {
  bool done = false;  // Enter: `line` is complete and now also `previous`
  int echo_length = 0;
  char echo[3 * kMaxLineLength];
};

EditStep ApplyKey(LineEditor& editor, const Key& key);

}  // namespace halving
