#include "windows/keys.h"

namespace halving {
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
      key = SingleByteKey(KeyKind::kEscape, kEscapeByte);
      return true;
    case kVkReturn:
      key = SingleByteKey(KeyKind::kControl, '\r');
      return true;
    case kVkBack:
      key = SingleByteKey(KeyKind::kControl, 0x08);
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
      key = Key{};
      return true;
    }
    key = Utf8Key(0x10000 + ((high - 0xD800u) << 10) + (c - 0xDC00u));
    return true;
  }
  if (alt_chord) {
    key = Key{};
  } else if (c == 0 && ctrl && event.virtual_key >= 'A' &&
             event.virtual_key <= 'Z') {
    key = SingleByteKey(KeyKind::kControl,
                        static_cast<std::uint8_t>(event.virtual_key - 'A' + 1));
  } else if (c == 0) {
    key = Key{};  // arrows, function keys, Insert, Delete ...
  } else if (c < 0x20 || c == 0x7F) {
    key = SingleByteKey(KeyKind::kControl, static_cast<std::uint8_t>(c));
  } else {
    key = Utf8Key(c);
  }
  return true;
}

}  // namespace halving
