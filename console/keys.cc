#include "console/keys.h"

namespace halving {
namespace {

constexpr std::uint8_t kEsc = 0x1B;

Key Single(KeyKind kind, std::uint8_t byte) {
  Key key;
  key.kind = kind;
  key.length = 1;
  key.bytes[0] = static_cast<char>(byte);
  return key;
}

Key Extended() { return Key{}; }

void Emit(DecodedKeys& out, const Key& key) { out.keys[out.count++] = key; }

// How many continuation bytes follow a UTF-8 lead byte; -1 if it is none.
int ContinuationCount(std::uint8_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return 1;
  if (byte >= 0xE0 && byte <= 0xEF) return 2;
  if (byte >= 0xF0 && byte <= 0xF4) return 3;
  return -1;
}

void Ground(KeyDecoder& decoder, std::uint8_t byte, DecodedKeys& out) {
  if (byte == kEsc) {
    decoder.state = KeyDecoder::State::kEscape;
  } else if (byte < 0x20 || byte == 0x7F) {
    Emit(out, Single(KeyKind::kControl, byte));
  } else if (byte < 0x80) {
    Emit(out, Single(KeyKind::kCharacter, byte));
  } else if (const int count = ContinuationCount(byte); count > 0) {
    decoder.state = KeyDecoder::State::kUtf8;
    decoder.in_chord = false;
    decoder.needed = static_cast<std::uint8_t>(count);
    decoder.partial = Single(KeyKind::kCharacter, byte);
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
      } else if (byte == kEsc) {
        Emit(out, Single(KeyKind::kEscape, kEsc));  // and a new one begins
        decoder.state = State::kEscape;
      } else if (const int count = ContinuationCount(byte); count > 0) {
        decoder.state = State::kUtf8;  // Alt and a UTF-8 character
        decoder.in_chord = true;
        decoder.needed = static_cast<std::uint8_t>(count);
        decoder.partial = Key{};
      } else if (byte >= 0x20) {
        Emit(out, Extended());  // Alt-chord
      } else {
        Emit(out, Single(KeyKind::kEscape, kEsc));
        Ground(decoder, byte, out);
      }
      break;
    case State::kCsi:
      if (byte >= 0x20 && byte <= 0x3F) break;  // parameters, intermediates
      decoder.state = State::kGround;
      Emit(out, Extended());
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
      decoder.partial.bytes[decoder.partial.length++] = static_cast<char>(byte);
      if (--decoder.needed == 0) {
        decoder.state = State::kGround;
        Emit(out, decoder.in_chord ? Extended() : decoder.partial);
      }
      break;
  }
  return out;
}

bool AwaitsShortWait(const KeyDecoder& decoder) {
  return decoder.state != KeyDecoder::State::kGround;
}

Key ShortWaitEnded(KeyDecoder& decoder) {
  const bool lone_escape = decoder.state == KeyDecoder::State::kEscape;
  decoder.state = KeyDecoder::State::kGround;
  return lone_escape ? Single(KeyKind::kEscape, kEsc) : Extended();
}

namespace {

// Virtual-key codes and modifier flags of the Windows console.
constexpr std::uint16_t kVkBack = 0x08;
constexpr std::uint16_t kVkReturn = 0x0D;
constexpr std::uint16_t kVkEscape = 0x1B;
constexpr std::uint16_t kModifierKeys[] = {
    0x10, 0x11, 0x12,        // Shift, Ctrl, Alt
    0x14, 0x90, 0x91,        // Caps Lock, Num Lock, Scroll Lock
    0x5B, 0x5C,              // the Windows keys
    0xA0, 0xA1, 0xA2, 0xA3,  // left and right Shift, Ctrl
    0xA4, 0xA5};             // left and right Alt
constexpr std::uint32_t kRightAlt = 0x01;
constexpr std::uint32_t kLeftAlt = 0x02;
constexpr std::uint32_t kRightCtrl = 0x04;
constexpr std::uint32_t kLeftCtrl = 0x08;

Key Utf8Key(std::uint32_t code) {
  Key key;
  key.kind = KeyKind::kCharacter;
  const auto put = [&](std::uint32_t byte) {
    key.bytes[key.length++] = static_cast<char>(byte);
  };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xC0 | code >> 6);
    put(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    put(0xE0 | code >> 12);
    put(0x80 | (code >> 6 & 0x3F));
    put(0x80 | (code & 0x3F));
  } else {
    put(0xF0 | code >> 18);
    put(0x80 | (code >> 12 & 0x3F));
    put(0x80 | (code >> 6 & 0x3F));
    put(0x80 | (code & 0x3F));
  }
  return key;
}

}  // namespace

bool KeyFromConsoleEvent(ConsoleKeyDecoder& decoder,
                         const ConsoleKeyEvent& event, Key& key) {
  if (!event.key_down) return false;
  for (std::uint16_t modifier : kModifierKeys) {
    if (event.virtual_key == modifier) return false;
  }
  const char16_t c = event.character;
  // A pair's halves come as two events; anything else between drops the
  // first half.
  const char16_t high = decoder.high_surrogate;
  decoder.high_surrogate = 0;
  if (c >= 0xD800 && c <= 0xDBFF) {
    decoder.high_surrogate = c;
    return false;
  }
  switch (event.virtual_key) {
    case kVkEscape:  // wine gives it no character
      key = Single(KeyKind::kEscape, kEsc);
      return true;
    case kVkReturn:
      key = Single(KeyKind::kControl, '\r');
      return true;
    case kVkBack:
      key = Single(KeyKind::kControl, 0x08);
      return true;
    default:
      break;
  }
  const bool alt = (event.control_state & (kLeftAlt | kRightAlt)) != 0;
  const bool ctrl = (event.control_state & (kLeftCtrl | kRightCtrl)) != 0;
  // AltGr, which types characters on many layouts, reports Ctrl and Alt.
  const bool alt_chord = alt && !(ctrl && c >= 0x20);
  if (c >= 0xDC00 && c <= 0xDFFF) {
    if (high == 0 || alt_chord) {
      key = Extended();
      return true;
    }
    key = Utf8Key(0x10000 + ((high - 0xD800u) << 10) + (c - 0xDC00u));
    return true;
  }
  if (alt_chord) {
    key = Extended();
  } else if (c == 0 && ctrl && event.virtual_key >= 'A' &&
             event.virtual_key <= 'Z') {
    key = Single(KeyKind::kControl,
                 static_cast<std::uint8_t>(event.virtual_key - 'A' + 1));
  } else if (c == 0) {
    key = Extended();  // arrows, function keys, Insert, Delete ...
  } else if (c < 0x20 || c == 0x7F) {
    key = Single(KeyKind::kControl, static_cast<std::uint8_t>(c));
  } else {
    key = Utf8Key(c);
  }
  return true;
}

}  // namespace halving
