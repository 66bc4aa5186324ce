// The pure parts of the DOS build, checked natively: the BIOS key words
// and the 64-bit division that stands in for the compiler's helpers.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "console/keys.h"
#include "console/line_editor.h"
#include "dos/bios_keys.h"
#include "dos/long_division.h"

namespace halving::dos {
namespace {

// The low byte of a BIOS key word is the character and the high byte the scan code: 0x1E61 is scan
// code 0x1E with 'a'. A low byte of 0 or 0xE0 marks an extended key, except that 0x00E0, with no
// scan code, is the character itself. A line feed maps to an extended key, so neither Ctrl-J nor
// Ctrl-Enter passes for Enter.
TEST(BiosKeysTest, MapsKeyWords) {
  const struct {
    const char* what;
    std::uint16_t word;
    KeyKind kind;
    char byte;  // for keys other than extended ones
  } cases[] = {
      {"letter", 0x1E61, KeyKind::kCharacter, 'a'},
      {"digit", 0x0231, KeyKind::kCharacter, '1'},
      {"minus on the keypad", 0x4A2D, KeyKind::kCharacter, '-'},
      {"space", 0x3920, KeyKind::kCharacter, ' '},
      {"code page e acute", 0x0082, KeyKind::kCharacter, '\x82'},
      {"code page E0 by Alt and keypad", 0x00E0, KeyKind::kCharacter, '\xE0'},
      {"code page FF", 0x00FF, KeyKind::kCharacter, '\xFF'},
      {"Enter", 0x1C0D, KeyKind::kControl, '\r'},
      {"grey Enter", 0xE00D, KeyKind::kControl, '\r'},

      {"Backspace", 0x0E08, KeyKind::kControl, '\x08'},
      {"Ctrl-Backspace", 0x0E7F, KeyKind::kControl, '\x7F'},
      {"Ctrl-C", 0x2E03, KeyKind::kControl, '\x03'},
      {"Ctrl-Z", 0x2C1A, KeyKind::kControl, '\x1A'},
      {"Escape", 0x011B, KeyKind::kEscape, '\x1B'},
      {"grey up arrow", 0x48E0, KeyKind::kExtended, 0},
      {"keypad up arrow", 0x4800, KeyKind::kExtended, 0},
      {"grey Delete", 0x53E0, KeyKind::kExtended, 0},
      {"F1", 0x3B00, KeyKind::kExtended, 0},
      {"F12", 0x8600, KeyKind::kExtended, 0},
      {"Alt-X", 0x2D00, KeyKind::kExtended, 0},
      {"the word Ctrl-Break leaves", 0x0000, KeyKind::kExtended, 0},
      {"Ctrl-Enter, no Enter on DOS", 0x1C0A, KeyKind::kExtended, 0},
      {"Ctrl-J", 0x240A, KeyKind::kExtended, 0},
  };
  for (const auto& c : cases) {
    const Key key = KeyFromBiosWord(c.word);
    EXPECT_EQ(key.kind, c.kind) << c.what;
    // An extended key is checked by its kind alone; its table entry of 0 is only a filler.
    if (c.kind != KeyKind::kExtended) {
      EXPECT_EQ(key.length, 1) << c.what;
      EXPECT_EQ(key.bytes[0], c.byte) << c.what;
    }
  }
}

// Code-page characters are one byte each at the prompt, for Backspace,
// recall and the 126 limit alike, where UTF-8 would join them. Each key
// takes the program's way: its bytes (KeyBytes) through the key decoder,
// read alone.
TEST(BiosKeysTest, CodePageBytesAreWholeCharacters) {
  LineEditor editor;
  // Editor and decoder each have their own switch, and both must be set: one decides how bytes
  // form keys, the other how the line is edited.
  editor.code_page = true;
  KeyDecoder decoder;
  decoder.code_page = true;
  // Sends one BIOS word through the whole path and returns what it echoes. The editor and decoder
  // are captured by reference, so the line builds up from call to call.
  const auto type = [&](std::uint16_t word) {
    unsigned char bytes[4];
    const int length = KeyBytes(KeyFromBiosWord(word), bytes);
    std::string echo;
    const auto apply = [&](const Key& key) {
      const EditStep step = ApplyKey(editor, key);
      echo.append(step.echo, static_cast<std::size_t>(step.echo_length));
    };
    for (int i = 0; i < length; ++i) {
      const DecodedKeys keys = FeedByte(decoder, bytes[i]);
      for (int k = 0; k < keys.count; ++k) apply(keys.keys[k]);
    }
    // A decoder that still waits for more bytes is told at once that none follow, so no key stays
    // pending into the next call.
    if (AwaitsShortWait(decoder)) apply(ShortWaitEnded(decoder));
    return echo;
  };
  EXPECT_EQ(type(0x1E61), "a");
  // In UTF-8 the bytes C3 A9 would be one character. Here each echoes by itself, and the Backspace
  // below removes only A9.
  EXPECT_EQ(type(0x00C3), "\xC3");
  EXPECT_EQ(type(0x00A9), "\xA9");
  EXPECT_EQ(type(0x0E08), "\b \b");
  EXPECT_EQ(std::string(editor.line.View()), "a\xC3");
  EXPECT_EQ(type(0x1C0D), "\n");
  // The test empties the line itself to begin a new one; the two keys after it show that the
  // entered text can still be recalled.
  editor.line.length = 0;
  EXPECT_EQ(type(0x2004), "a");  // Ctrl-D brings back one byte
  EXPECT_EQ(type(0x2004), "\xC3");
  // Two recalled bytes are already in the line, so 124 of these 200 keys fit and the rest must
  // leave the length alone.
  for (int i = 0; i < 200; ++i) type(0x0082);
  EXPECT_EQ(editor.line.length, kMaxLineLength);
}

// The cases cover a dividend below, equal to and far above the divisor, a divisor just over 32
// bits, and dividends with the top bit set, which a signed division would take for negative.
TEST(LongDivisionTest, KnownQuotients) {
  const struct {
    std::uint64_t n, d, q, r;
  } cases[] = {
      {0, 1, 0, 0},
      {7, 7, 1, 0},
      {6, 7, 0, 6},
      {0xFFFFFFFFFFFFFFFF, 1, 0xFFFFFFFFFFFFFFFF, 0},
      {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 1, 0},
      {0xFFFFFFFFFFFFFFFF, 0x100000000, 0xFFFFFFFF, 0xFFFFFFFF},
      {0x123456789ABCDEF0, 0x12345, 0x100005B00205, 0xA497},
      {10000000000000000000u, 10, 1000000000000000000, 0},
      {0x8000000000000000, 3, 0x2AAAAAAAAAAAAAAA, 2},
  };
  for (const auto& c : cases) {
    const UnsignedQuotient q = DivideUnsigned(c.n, c.d);
    EXPECT_EQ(q.quotient, c.q) << c.n << " / " << c.d;
    EXPECT_EQ(q.remainder, c.r) << c.n << " % " << c.d;
  }
  // Rounding down instead of toward zero would give a quotient one lower and a remainder of 1.
  const SignedQuotient s = DivideSigned(-0x123456789ABCDEF, 7);
  EXPECT_EQ(s.quotient, -0x299C335CCF668F);  // toward zero
  EXPECT_EQ(s.remainder, -6);                // the dividend's sign
}

// Against the compiler's own division, on operands of every pair of bit
// lengths.
TEST(LongDivisionTest, AgreesWithTheCompiler) {
  // The fixed seed gives the same operands on every run, so a failure can be repeated.
  std::mt19937_64 random(20261220);
  // Returns a value of exactly this bit length: the top bit is set and those below are random, so
  // 3 gives 4 to 7. Zero bits are handled first, because a shift by -1 is undefined.
  const auto of_length = [&](int bits) {
    if (bits == 0) return std::uint64_t{0};
    const std::uint64_t top = std::uint64_t{1} << (bits - 1);
    return top | (random() & (top - 1));
  };
  for (int n_bits = 0; n_bits <= 64; ++n_bits) {
    // Starting at 1 bit keeps the divisor from being zero.
    for (int d_bits = 1; d_bits <= 64; ++d_bits) {
      for (int i = 0; i < 20; ++i) {
        const std::uint64_t n = of_length(n_bits);
        const std::uint64_t d = of_length(d_bits);
        const UnsignedQuotient q = DivideUnsigned(n, d);
        ASSERT_EQ(q.quotient, n / d) << n << " / " << d;
        ASSERT_EQ(q.remainder, n % d) << n << " % " << d;
        const auto sn = static_cast<std::int64_t>(n);
        auto sd = static_cast<std::int64_t>(d);
        // The quotient of this pair, 2^63, does not fit in 64 signed bits and the division is
        // undefined in C++, so the divisor is changed to 1.
        if (sn == std::numeric_limits<std::int64_t>::min() && sd == -1) sd = 1;
        const SignedQuotient s = DivideSigned(sn, sd);
        ASSERT_EQ(s.quotient, sn / sd) << sn << " / " << sd;
        ASSERT_EQ(s.remainder, sn % sd) << sn << " % " << sd;
        // Halving before negating keeps the result in range even for the lowest value, whose own
        // negation would overflow.
        const SignedQuotient negative = DivideSigned(-(sn / 2), sd);
        ASSERT_EQ(negative.quotient, -(sn / 2) / sd) << sn << " / " << sd;
        ASSERT_EQ(negative.remainder, -(sn / 2) % sd) << sn << " % " << sd;
      }
    }
  }
}

TEST(LongDivisionTest, BitCounts) {
  std::mt19937_64 random(1);
  for (int i = 0; i < 10000; ++i) {
    // The shift varies from 0 to 63, so small values with many leading zeros come up as often as
    // large ones.
    const std::uint64_t value = random() >> (i % 64);
    ASSERT_EQ(OneBits(value), __builtin_popcountll(value)) << value;
    // The compiler's clz and ctz builtins are undefined for 0, so only the count of ones is
    // checked for it.
    if (value == 0) continue;
    ASSERT_EQ(LeadingZeros(value), __builtin_clzll(value)) << value;
    // Shifting back by the same count loses no set bit, so the value stays nonzero and has at
    // least i % 64 trailing zeros.
    ASSERT_EQ(TrailingZeros(value << (i % 64)),
              __builtin_ctzll(value << (i % 64)))
        << value;
  }
}

}  // namespace
}  // namespace halving::dos
