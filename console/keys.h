#pragma once

#include <cstdint>

namespace halving {

// Turns the bytes a terminal sends into keys. What a terminal sends:
//
//   printable ASCII       0x20..0x7E, one byte a key
//   UTF-8 character       a lead byte 0xC2..0xF4 and 1 to 3 bytes 0x80..0xBF
//   control codes         0x00..0x1F and 0x7F (Backspace is 0x7F or 0x08,
//                         Enter is CR, Ctrl-C is 0x03; LF comes only
//                         from Ctrl-J or Ctrl-Enter)
//   Escape                0x1B alone, told from the start of a sequence only
//                         by no byte following within a short wait
//   CR LF                 one Enter: a LF that comes with a CR, in the same
//                         burst of input, is dropped, so that pasted CR LF
//                         lines read as typed; a LF typed later on its
//                         own is a key of its own
//   CSI sequence          ESC [ parameters (0x30..0x3F), intermediates
//                         (0x20..0x2F), one final byte (0x40..0x7E): arrows
//                         (ESC [ A), Home, End, Insert, Delete, Page keys
//                         (ESC [ 2 ~ ...), function keys, with modifiers
//                         (ESC [ 1 ; 5 C)
//   SS3 sequence          ESC O and one byte: arrows and F1..F4 on some
//                         terminals (ESC O P)
//   Alt-chord             ESC and a character
//
// Sequences and Alt-chords come out as one extended key; bytes that are no
// valid UTF-8 come out as extended keys too, so that they are ignored. A
// key left unfinished (a lone Escape, a UTF-8 lead byte from a terminal
// that sends Latin-1, a cut-off sequence) is settled by the same short wait.
// With `code_page` set (DOS) every byte from 0x80 up is one character of
// the code page.

enum class KeyKind : std::uint8_t {
  kCharacter,  // printable: `bytes` holds its 1 to 4 bytes
  kControl,    // a control code other than Escape: `bytes[0]`
  kEscape,
  kExtended,
};

struct Key {
  KeyKind kind = KeyKind::kExtended;
  std::uint8_t length = 0;
  char bytes[4] = {};
};

inline constexpr std::uint8_t kEscapeByte = 0x1B;
// Ctrl-C, the break key, wherever keys come from.
inline constexpr std::uint8_t kBreakKey = 0x03;

// A key of one byte: a control code, Escape or an ASCII character.
inline Key SingleByteKey(KeyKind kind, std::uint8_t byte) {
  Key key;
  key.kind = kind;
  key.length = 1;
  key.bytes[0] = static_cast<char>(byte);
  return key;
}

struct KeyDecoder {
  enum class State : std::uint8_t { kGround, kEscape, kCsi, kSs3, kUtf8 };
  State state = State::kGround;
  bool in_chord = false;  // a UTF-8 character after ESC: part of an Alt-chord
  bool after_return = false;  // the last byte was CR, and no pause since
  bool code_page = false;
  std::uint8_t needed = 0;  // continuation bytes still to come
  Key partial;
};

// Up to two keys: a byte that breaks off a sequence ends it and then counts
// on its own.
struct DecodedKeys {
  Key keys[2];
  int count = 0;
};

DecodedKeys FeedByte(KeyDecoder& decoder, std::uint8_t byte);

// The terminal had no byte ready and waits for one: a LF that comes next
// was typed on its own, not sent with the CR before it.
void InputPaused(KeyDecoder& decoder);

// Whether the decoder holds an unfinished key, to be settled by a short wait.
bool AwaitsShortWait(const KeyDecoder& decoder);

// The short wait ran out with no byte: a lone Escape is the Escape key,
// anything else unfinished an extended key.
Key ShortWaitEnded(KeyDecoder& decoder);

// The bytes a terminal sends for `key`, put at `into` (room for 4): how a
// platform that reads whole keys (the Windows console, the BIOS) gives them
// to the key loop. An extended key becomes the sequence ESC [ ~. Gives
// their count.
int KeyBytes(const Key& key, unsigned char* into);

}  // namespace halving
