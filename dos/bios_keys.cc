#include "dos/bios_keys.h"

namespace halving::dos {

Key KeyFromBiosWord(std::uint16_t word) {
  const auto ascii = static_cast<std::uint8_t>(word & 0xFF);
  const auto scan = static_cast<std::uint8_t>(word >> 8);
  Key key;
  if (ascii == 0x00 || (ascii == 0xE0 && scan != 0)) return key;  // extended
  // Both Enter keys give CR. LF (Ctrl-Enter, Ctrl-J) comes back as an
  // extended key, which the prompts ignore; like any key it still ends the
  // final wait.
  if (ascii == '\n') return key;
  key.length = 1;
  key.bytes[0] = static_cast<char>(ascii);
  if (ascii == 0x1B) {
    key.kind = KeyKind::kEscape;
  } else if (ascii < 0x20 || ascii == 0x7F) {
    key.kind = KeyKind::kControl;
  } else {
    key.kind = KeyKind::kCharacter;
  }
  return key;
}

}  // namespace halving::dos
