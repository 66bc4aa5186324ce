#pragma once

#include <cstdint>

#include "console/keys.h"

namespace halving {

// A key event of the Windows console, as plain values: whether the key went
// down, its virtual-key code, the UTF-16 unit it types (0 for none) and the
// modifier flags.
struct ConsoleKeyEvent {
  bool key_down = false;
  std::uint16_t virtual_key = 0;
  char16_t character = 0;
  std::uint32_t control_state = 0;
};

// The first half of a surrogate pair, waiting for its second.
struct ConsoleKeyDecoder {
  char16_t high_surrogate = 0;
};

// The key an event of the Windows console stands for, in the same terms as
// a terminal's: characters as UTF-8, Backspace, Enter, Escape and Ctrl
// letters as control keys, arrows, function keys, other keys without a
// character and Alt chords as extended keys. False for events that are no
// key press: key-up, modifier keys alone, half a surrogate pair.
bool KeyFromConsoleEvent(ConsoleKeyDecoder& decoder,
                         const ConsoleKeyEvent& event, Key& key);

}  // namespace halving
