/*
 * Decodes terminal input with a state machine that takes one byte per call and keeps its progress
 * in the caller's KeyDecoder. FeedByte dispatches on the state, and a byte that cannot continue a
 * sequence closes it as a key and then goes through Ground as if it had come alone. Since bytes
 * alone cannot settle an unfinished key, the caller checks AwaitsShortWait and calls
 * ShortWaitEnded when its wait runs out. KeyBytes goes the other way, from a key to bytes.
 */
#include "console/keys.h"

namespace halving {
namespace {

Key Extended() { return Key{}; }

// There is no bounds check: a call of FeedByte emits at most one key for the broken-off sequence
// and one from Ground, which just fills the two places.
void Emit(DecodedKeys& out, const Key& key) { out.keys[out.count++] = key; }

// How many continuation bytes follow a UTF-8 lead byte; -1 if it is none.
int ContinuationCount(std::uint8_t byte) {
  // 0xC0 and 0xC1 are left out because they could only begin overlong encodings.
  if (byte >= 0xC2 && byte <= 0xDF) return 1;
  if (byte >= 0xE0 && byte <= 0xEF) return 2;
  if (byte >= 0xF0 && byte <= 0xF4) return 3;
  return -1;
}

void Ground(KeyDecoder& decoder, std::uint8_t byte, DecodedKeys& out) {
  if (byte == kEscapeByte) {
    decoder.state = KeyDecoder::State::kEscape;
  } else if (byte < 0x20 || byte == 0x7F) {
    Emit(out, SingleByteKey(KeyKind::kControl, byte));
  } else if (byte < 0x80 || decoder.code_page) {
    Emit(out, SingleByteKey(KeyKind::kCharacter, byte));
  } else if (const int count = ContinuationCount(byte); count > 0) {
    decoder.state = KeyDecoder::State::kUtf8;
    // An earlier Alt-chord leaves this set, and the character would then come out as an extended
    // key.
    decoder.in_chord = false;
    decoder.needed = static_cast<std::uint8_t>(count);
    decoder.partial = SingleByteKey(KeyKind::kCharacter, byte);
  } else {
    Emit(out, Extended());  // a stray continuation byte or invalid lead
  }
}

}  // namespace

DecodedKeys FeedByte(KeyDecoder& decoder, std::uint8_t byte) {
  using State = KeyDecoder::State;
  DecodedKeys out;
  // A CR always comes out as a control key (it breaks off any sequence), so
  // the decoder is on the ground when the LF of a CR LF comes.
  const bool after_return = decoder.after_return;
  // Set afresh by each byte, so only the LF right after a CR is dropped: CR LF LF gives Enter and
  // one LF key.
  decoder.after_return = byte == '\r';
  if (after_return && byte == '\n') return out;
  switch (decoder.state) {
    case State::kGround:
      Ground(decoder, byte, out);
      break;
    case State::kEscape:
      decoder.state = State::kGround;
      if (byte == '[') {
        decoder.state = State::kCsi;
      } else if (byte == 'O') {
        decoder.state = State::kSs3;
      } else if (byte == kEscapeByte) {
        Emit(out, SingleByteKey(KeyKind::kEscape,
                                kEscapeByte));  // and a new one begins
        decoder.state = State::kEscape;
      } else if (const int count = ContinuationCount(byte); count > 0) {
        decoder.state = State::kUtf8;  // Alt and a UTF-8 character
        decoder.in_chord = true;
        decoder.needed = static_cast<std::uint8_t>(count);
        decoder.partial = Key{};
      } else if (byte >= 0x20) {
        Emit(out, Extended());  // Alt-chord
      } else {
        Emit(out, SingleByteKey(KeyKind::kEscape, kEscapeByte));
        Ground(decoder, byte, out);
      }
      break;
    case State::kCsi:
      if (byte >= 0x20 && byte <= 0x3F) break;  // parameters, intermediates
      decoder.state = State::kGround;
      Emit(out, Extended());
      // A control code is not swallowed: ESC [ 0x03 gives an extended key, then Ctrl-C.
      if (byte < 0x40 || byte > 0x7E) Ground(decoder, byte, out);
      break;
    case State::kSs3:
      decoder.state = State::kGround;
      Emit(out, Extended());
      if (byte < 0x40 || byte > 0x7E) Ground(decoder, byte, out);
      break;
    case State::kUtf8:
      if (byte < 0x80 || byte > 0xBF) {  // cut short: drop what came
        decoder.state = State::kGround;
        Emit(out, Extended());
        Ground(decoder, byte, out);
        break;
      }
      // For E2 82 AC, `needed` goes 2, 1, 0 and `length` ends at 3.
      decoder.partial.bytes[decoder.partial.length++] = static_cast<char>(byte);
      if (--decoder.needed == 0) {
        decoder.state = State::kGround;
        Emit(out, decoder.in_chord ? Extended() : decoder.partial);
      }
      break;
  }
  return out;
}

void InputPaused(KeyDecoder& decoder) { decoder.after_return = false; }

bool AwaitsShortWait(const KeyDecoder& decoder) {
  return decoder.state != KeyDecoder::State::kGround;
}

Key ShortWaitEnded(KeyDecoder& decoder) {
  const bool lone_escape = decoder.state == KeyDecoder::State::kEscape;
  // `partial` and `needed` may stay stale, as the next lead byte sets both again.
  decoder.state = KeyDecoder::State::kGround;
  return lone_escape ? SingleByteKey(KeyKind::kEscape, kEscapeByte)
                     : Extended();
}

int KeyBytes(const Key& key, unsigned char* into) {
  if (key.kind == KeyKind::kExtended) {
    // FeedByte reads ~ (0x7E) as a final byte, so these three bytes decode to one extended key
    // again.
    into[0] = kEscapeByte;
    into[1] = '[';
    into[2] = '~';
    return 3;
  }
  for (int i = 0; i < key.length; ++i) {
    into[i] = static_cast<unsigned char>(key.bytes[i]);
  }
  return key.length;
}

}  // namespace halving
