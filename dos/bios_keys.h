#pragma once

#include <cstdint>

#include "console/keys.h"

namespace halving::dos {

// The key that a word from the BIOS keyboard services (INT 16h, the
// enhanced functions: scan code in the high byte, ASCII in the low) stands
// for. ASCII 00, or E0 with a scan code, marks an extended key (arrows,
// function keys, Alt chords); E0 with scan code 0 is the code page's
// character E0, typed with Alt and the keypad. LF (Ctrl-Enter) comes out
// as an extended key too: the line editor would take it for Enter. Escape
// is the Escape key, other codes below 20h and 7Fh are control keys
// (Ctrl-C among them), and
// every other byte, 80h to FFh too, is one character of the DOS code page.
Key KeyFromBiosWord(std::uint16_t word);

}  // namespace halving::dos
