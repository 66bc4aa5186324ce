#include "console/number_reading.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/bit_cast.h"
#include "console/big_integer.h"
#include "console/powers_of_ten.h"

namespace halving {
namespace {

constexpr int kExponentLimit = 1000000;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// A digit's value, and above 9 for any other character: one comparison.
constexpr unsigned DigitValue(char c) {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
}

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string_view FindToken(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  if (end - start > kMaxTokenLength) end = start + kMaxTokenLength;
  return {line.data() + start, end - start};  // substr would check, and throw
}

namespace {

// Eight characters as one word, the first in the lowest byte: one load
// where bytes lie in that order.
std::uint64_t EightBytes(const char* p) {
  std::uint64_t bytes = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&bytes, p, sizeof bytes);
  } else {
    for (int k = 7; k >= 0; --k) {
      bytes = bytes << 8 | static_cast<unsigned char>(p[k]);
    }
  }
  return bytes;
}

// The character '0' in each byte: taken from eight digit characters, it
// leaves their values.
constexpr std::uint64_t kZeroCharacters = 0x3030303030303030;

// The top bit of every byte that is no digit, given `values`, eight
// characters (the first in the lowest byte) less kZeroCharacters: set where
// a character less '0' wraps below 0, or reaches 80h with 76h added, as
// anything above '9' does. A borrow or carry out of a byte only reaches
// the bytes after it, and only from one that is no digit, so the lowest
// bit set marks the first byte that is no digit, and 0 means all eight
// are digits.
std::uint64_t OtherThanDigits(std::uint64_t values) {
  return ((values + 0x7676767676767676) | values) & 0x8080808080808080;
}

// The ways through the lexer: tokens of fewer than eight characters
// (kShort), nearly all that are typed, with no eight to take at once, and
// exponent parts other than a sign and two digits left to the next way;
// any token, leaving the rare forms to the full way (kQuick); and the full
// way (kFull), with calls for those forms. The quick ways make no call,
// which would make the common way save registers around it.
enum class Way { kShort, kQuick, kFull };

// The digits of an exponent part in [p, end), in any form: decimal digits
// or $ and hex digits. Its value saturates at kExponentLimit, and grows no
// further once there. False when it has no digits or is followed by more.
[[gnu::noinline]] bool TakeExponentDigits(const char* p, const char* end,
                                          int& value) {
  const bool hex = p != end && *p == '$';
  if (hex) ++p;
  const char* const first = p;
  value = 0;
  for (int d; p != end && (d = HexValue(*p)) >= 0 && (hex || d <= 9); ++p) {
    if (value < kExponentLimit) value = value * (hex ? 16 : 10) + d;
  }
  if (p == first || p != end) return false;
  if (value > kExponentLimit) value = kExponentLimit;
  return true;
}

// No exponent value taken: above any one or two digits give.
constexpr unsigned kNotTaken = 100;

// The value of the two decimal digits at `p`, or kNotTaken.
[[gnu::always_inline]] inline unsigned TwoDigits(const char* p) {
  const unsigned first = DigitValue(p[0]), second = DigitValue(p[1]);
  return first <= 9 && second <= 9 ? first * 10 + second : kNotTaken;
}

// The exponent part after its E at `p`, which ends the token: sign, then
// decimal digits or $ and hex digits. False when it has no digits or
// anything follows them. One or two decimal digits, nearly every exponent
// a Real can have, are taken at once. The other forms are left
// (`deferred`) by the short way to the quick way, and by the quick way to
// the full lexer, so that it makes no call.
template <Way kWay>
[[gnu::always_inline]] inline bool TakeExponent(const char* p, const char* end,
                                                int& exponent, bool& deferred) {
  // A sign and two digits, as written in E notation, taken first: the
  // one form the short way takes.
  if (end - p == 3 && (p[0] == '+' || p[0] == '-')) {
    if (const unsigned value = TwoDigits(p + 1); value != kNotTaken) {
      exponent =
          p[0] == '-' ? -static_cast<int>(value) : static_cast<int>(value);
      return true;
    }
  }
  if constexpr (kWay == Way::kShort) {
    deferred = true;
    return false;
  }
  // The sign is read again at the end rather than held as a flag, one
  // register fewer across the digits.
  const char* const sign = p;
  if (p != end && (*p == '+' || *p == '-')) ++p;
  unsigned value = kNotTaken;
  if (end - p == 2) {
    value = TwoDigits(p);
  } else if (end - p == 1) {
    if (const unsigned first = DigitValue(p[0]); first <= 9) value = first;
  }
  if (value == kNotTaken) [[unlikely]] {
    if constexpr (kWay != Way::kFull) {
      deferred = true;
      return false;
    }
    int digits;
    if (!TakeExponentDigits(p, end, digits)) return false;
    value = static_cast<unsigned>(digits);
  }
  // A digit there when there is no sign: never '-'.
  exponent = *sign == '-' ? -static_cast<int>(value) : static_cast<int>(value);
  return true;
}

constexpr int kWordDigits = 19;   // 10^19 < 2^64
constexpr int kQuickDigits = 18;  // 10^18 < 2^63

// The value of eight decimal digits less '0' each, the first (the most
// significant) in the lowest byte: neighbours joined into pairs by one
// multiplication, then the pairs into the whole by two, each taking two
// pairs to their places in the upper half.
std::uint64_t EightDigitValue(std::uint64_t bytes) {
  constexpr std::uint64_t kPairs = 0x000000FF000000FF;
  bytes = bytes * 10 + (bytes >> 8);  // each pair in the first byte of two
  return ((bytes & kPairs) * (100 + (std::uint64_t{1000000} << 32)) +
          ((bytes >> 16) & kPairs) * (1 + (std::uint64_t{10000} << 32))) >>
         32;
}

// Whether the sixteen characters at `p` are all digits, and the values of
// their two halves.
#if defined(__SSE2__)
// In one vector register, with no constant taking a general register: the
// digits checked by an unsigned minimum with 9, widened to 16 bits, joined
// into pairs and fours by two multiply-adds, and the fours into two eights
// by one 32-bit multiplication each.
inline bool SixteenDigits(const char* p, std::uint64_t& high,
                          std::uint64_t& low) {
  const __m128i values = _mm_sub_epi8(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)),
                                       values)) != 0xFFFF) {
    return false;
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i tens = _mm_set1_epi32(0x0001000A);      // 10, 1 in each pair
  const __m128i hundreds = _mm_set1_epi32(0x00010064);  // 100, 1
  const __m128i pairs =
      _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(values, zero), tens),
                      _mm_madd_epi16(_mm_unpackhi_epi8(values, zero), tens));
  const __m128i fours = _mm_madd_epi16(pairs, hundreds);
  const __m128i eights = _mm_add_epi64(
      _mm_mul_epu32(fours, _mm_set1_epi64x(10000)), _mm_srli_epi64(fours, 32));
  // Through memory, the one way that 32-bit builds also have.
  alignas(16) std::uint64_t halves[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(halves), eights);
  high = halves[0];
  low = halves[1];
  return true;
}
#else
inline bool SixteenDigits(const char* p, std::uint64_t& high,
                          std::uint64_t& low) {
  const std::uint64_t first = EightBytes(p) - kZeroCharacters;
  const std::uint64_t second = EightBytes(p + 8) - kZeroCharacters;
  if ((OtherThanDigits(first) | OtherThanDigits(second)) != 0) return false;
  high = EightDigitValue(first);
  low = EightDigitValue(second);
  return true;
}
#endif

std::uint64_t ValueOfEightDigits(const char* digits) {
  return EightDigitValue(EightBytes(digits) - kZeroCharacters);
}

// `word` followed by the digits in [p, stop), all of them digits.
std::uint64_t AppendDigits(std::uint64_t word, const char* p,
                           const char* stop) {
  for (; stop - p >= 8; p += 8) word = word * 100000000 + ValueOfEightDigits(p);
  for (; p != stop; ++p) {
    word = word * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  return word;
}

// Whether any character in [p, stop), each a digit or a point, is a digit
// other than 0. Eight at a time: adding 0x4F sets a byte's top bit exactly
// when it lies above '0', and carries out of no byte up to '9'.
bool AnyAboveZero(const char* p, const char* stop) {
  for (; stop - p >= 8; p += 8) {
    if (((EightBytes(p) + 0x4F4F4F4F4F4F4F4F) & 0x8080808080808080) != 0) {
      return true;
    }
  }
  for (; p != stop; ++p) {
    if (*p > '0') return true;
  }
  return false;
}

// A value as +/- (word + a) * 10^power, with 0 < a < 1 where `cut` and
// a = 0 otherwise: the first 19 significant digits at most, and whether
// any digit after them is not 0.
struct LeadingDigits {
  std::uint64_t word = 0;
  int power = 0;
  bool cut = false;
  bool negative = false;
};

constexpr std::uint64_t kSmallPowersOfTen[8] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// The run of digits at `p` appended to `word`, which is exact while it
// holds at most 19 digits; past them it wraps, and a mantissa that long is
// read again. Sixteen at once first, then eight at a time while eight
// characters are left; a run that ends within them is taken in the same
// step, its digits shifted up to the last places and the characters after
// it shifted out. A token of fewer than eight characters (Way::kShort) has
// no eight to take. Returns the end of the run, and sets `stop` to the
// DigitValue of the character there, or to kEndOfToken at the end of the
// token: what the lexer goes on by, with no second test of the end.
constexpr unsigned kEndOfToken = 0x100;  // no character's DigitValue
template <Way kWay>
[[gnu::always_inline]] inline const char* ScanDigits(const char* p,
                                                     const char* end,
                                                     std::uint64_t& word,
                                                     unsigned& stop) {
  if constexpr (kWay != Way::kShort) {
    // Sixteen at once where all are digits, as in the fraction of a long
    // token in E notation, whose run most often ends right there; the rest
    // eight at a time.
    if (std::uint64_t high, low; end - p >= 16 && SixteenDigits(p, high, low)) {
      word = (word * 100000000 + high) * 100000000 + low;
      p += 16;
      if (p == end) {
        stop = kEndOfToken;
        return p;
      }
      if (stop = DigitValue(*p); stop > 9) return p;
    }
    for (; end - p >= 8; p += 8) {
      const std::uint64_t bytes = EightBytes(p);
      const std::uint64_t values = bytes - kZeroCharacters;
      const std::uint64_t other = OtherThanDigits(values);
      if (other == 0) {
        word = word * 100000000 + EightDigitValue(values);
        continue;
      }
      const int leading = std::countr_zero(other) / 8;
      if (leading != 0) {
        // A borrow from a byte that is no digit only reaches those after.
        word = word * kSmallPowersOfTen[leading] +
               EightDigitValue(values << (64 - 8 * leading));
      }
      stop = DigitValue(p[leading]);
      return p + leading;
    }
  }
  // Counted up to 0 from the end, so that the count's own flags end it.
  std::ptrdiff_t from_end = p - end;
  for (; from_end != 0; ++from_end) {
    const unsigned digit = DigitValue(end[from_end]);
    if (digit > 9) break;
    word = word * 10 + digit;
  }
  stop = from_end == 0 ? kEndOfToken : DigitValue(end[from_end]);
  return end + from_end;
}

// A mantissa of more than 19 digits: its first 19 significant ones, those
// of the whole part and then of the fraction, read again. Out of line, and
// the spans taken by value, so that the common way need not write them out.
[[gnu::noinline]] LeadingDigits TakeLeadingDigits(NumberSpans spans) {
  const char* whole = spans.whole;
  const char* fraction = spans.fraction;
  while (whole != spans.whole_end && *whole == '0') ++whole;
  if (whole == spans.whole_end) {
    while (fraction != spans.fraction_end && *fraction == '0') ++fraction;
  }
  const auto whole_count = spans.whole_end - whole;
  const auto fraction_count = spans.fraction_end - fraction;
  const auto from_whole = whole_count < kWordDigits ? whole_count : kWordDigits;
  const auto from_fraction = fraction_count < kWordDigits - from_whole
                                 ? fraction_count
                                 : kWordDigits - from_whole;
  LeadingDigits read;
  read.word = AppendDigits(AppendDigits(0, whole, whole + from_whole), fraction,
                           fraction + from_fraction);
  read.cut = AnyAboveZero(whole + from_whole, spans.whole_end) ||
             AnyAboveZero(fraction + from_fraction, spans.fraction_end);
  // The last digit taken stands that many places after the point.
  const auto places = fraction - spans.fraction + from_fraction;
  read.power =
      spans.exponent + static_cast<int>(whole_count - from_whole - places);
  return read;
}

// The one lexer: takes the token apart into its spans and reads its
// leading digits in the same pass. False when malformed, or where a quick
// way leaves the token to the full one (`deferred`).
template <Way kWay>
[[gnu::always_inline]] inline bool ScanToken(std::string_view token,
                                             NumberSpans& spans,
                                             LeadingDigits& read,
                                             bool& deferred) {
  const char* p = token.data();
  const char* const end = p + token.size();
  // The quick way has two characters or more after any sign.
  constexpr bool kTwoAfterSign = kWay == Way::kQuick;
  spans.negative = false;
  if ((kTwoAfterSign || p != end) && (*p == '+' || *p == '-')) {
    spans.negative = *p++ == '-';
  }
  spans.whole = p;
  std::uint64_t word = 0;
  unsigned stop;
  if (kWay != Way::kShort && (kTwoAfterSign || end - p >= 2) &&
      DigitValue(p[0]) <= 9 && p[1] == '.') {
    word = DigitValue(*p++);  // E notation's one digit, taken at once
    stop = DigitValue('.');
  } else {
    p = ScanDigits<kWay>(p, end, word, stop);
    if (p == spans.whole && stop != DigitValue('.')) return false;
  }
  // Counted here, where E notation's is known to be one.
  const auto whole_count = p - spans.whole;
  spans.whole_end = p;
  spans.fraction = p;
  if (stop == DigitValue('.')) {
    spans.fraction = ++p;
    p = ScanDigits<kWay>(p, end, word, stop);
  }
  spans.fraction_end = p;
  spans.exponent = 0;
  if (stop != kEndOfToken) {
    if (stop != DigitValue('E') && stop != DigitValue('e')) return false;
    if (!TakeExponent<kWay>(p + 1, end, spans.exponent, deferred)) {
      return false;
    }
    // A short token with an exponent part has at most two fraction
    // digits, so an exponent from -36 to 18 keeps its power from 10^-38 to
    // 10^18, where doubles need not check the ends of the range; the rest
    // go to the quick way.
    if (kWay == Way::kShort &&
        static_cast<unsigned>(spans.exponent + 36) > 36 + 18) {
      deferred = true;
      return false;
    }
  }
  const int fraction_count =
      static_cast<int>(spans.fraction_end - spans.fraction);
  read.word = word;
  read.power = spans.exponent - fraction_count;
  if constexpr (kWay == Way::kQuick) {
    // At most 18 digits, so that the word lies below 2^63; the full way
    // counts longer mantissas exactly.
    if (whole_count + fraction_count > kQuickDigits) {
      deferred = true;
      return false;
    }
  } else if constexpr (kWay == Way::kFull) {
    if (whole_count + fraction_count > kWordDigits) {
      read = TakeLeadingDigits(spans);
    }
  }
  // Read again rather than held across the digits, one register fewer.
  read.negative = token.front() == '-';
  return true;
}

// What the leading digits give: a Real or an overflow where that is
// settled, or nothing yet. A plain pair, where an optional would keep GCC
// from holding it in registers.
struct Conversion {
  Rounded rounded;
  bool settled;
};
constexpr Conversion kUnsettled{{Real{}, false}, false};
constexpr Conversion Settled(Rounded rounded) { return {rounded, true}; }

#if !defined(HALVING_INTEGER_REAL)
// Powers of ten as the doubles nearest them, from 10^-64 to 10^38, beyond
// which no word but 0 gives a Real. Exact from 10^0 to 10^22; beyond, the
// 64-bit power (within a relative 2^-56 of the exact one) rounded to 53
// bits, so within 1.01 units of 2^-53 in all.
constexpr int kSmallestDoubleTen = kMinPowerOfTen;
constexpr int kLargestDoubleTen = 38;
constexpr int kLargestExactDoubleTen = 22;  // 5^22 < 2^53
consteval std::array<double, kLargestDoubleTen - kSmallestDoubleTen + 1>
MakeDoubleTens() {
  std::array<double, kLargestDoubleTen - kSmallestDoubleTen + 1> tens{};
  double ten = 1;
  for (int e = kSmallestDoubleTen; e <= kLargestDoubleTen; ++e) {
    double& entry = tens[static_cast<std::size_t>(e - kSmallestDoubleTen)];
    if (e >= 0 && e <= kLargestExactDoubleTen) {
      entry = ten;
      ten *= 10;
      continue;
    }
    const PowerOfTen& power = PowerOfTenFor(e);
    entry = static_cast<double>(power.significand);
    for (int k = power.exponent - 63; k < 0; ++k) entry /= 2;
    for (int k = power.exponent - 63; k > 0; --k) entry *= 2;
  }
  return tens;
}
constexpr auto kDoubleTens = MakeDoubleTens();

// The word times its power of ten in doubles: the word and the power each
// within a relative 2^-53 (1.01 for the power), the product rounded once
// more, and the cut digits below a relative 10^-18. So the double lies
// within 3.2 units of its last place of the value (of the larger place
// where a power of two lies between them). Rounding it to 40 bits gives
// the Real, unless a midpoint between two Reals, where the last 13 bits
// are 1000h, lies within 4 units, or the value lies near or below the
// smallest Real (below 2^-127) or rounds above the largest; then
// false. On the quick way the word has at most 18 digits, so lies below
// 2^63; a short token (Way::kShort) has at most seven digits, so its word
// is below 2^40 and already a Real where it has no power of ten, and its
// power lies from 10^-38 to 10^18.
template <Way kWay>
[[gnu::always_inline]] inline bool ConvertInDoubles(const LeadingDigits& read,
                                                    Real& value) {
  // Only below 10^-38 can a word reach below 2^-127, and only above 10^18
  // can it round above the largest Real: from the midpoint above that on.
  // One test tells the powers in between from the rest.
  const bool near_the_ends =
      kWay != Way::kShort && static_cast<unsigned>(read.power + 38) > 38 + 18;
  if (near_the_ends &&
      static_cast<unsigned>(read.power - kSmallestDoubleTen) >
          static_cast<unsigned>(kLargestDoubleTen - kSmallestDoubleTen)) {
    return false;
  }
  if (kWay == Way::kFull && read.word >> 63 != 0) return false;
  const auto magnitude = static_cast<std::int64_t>(read.word);
  const std::int64_t word = read.negative ? -magnitude : magnitude;
  if (kWay == Way::kShort && read.power == 0) {
    value = Real{static_cast<double>(word)};
    return true;
  }
  const double* const ten_to_the_zero = &kDoubleTens[-kSmallestDoubleTen];
  const double d = static_cast<double>(word) * ten_to_the_zero[read.power];
  constexpr std::uint32_t kMargin = 4;
  const auto bits = BitCast<std::uint64_t>(d);
  const auto low = static_cast<std::uint32_t>(bits);
  if (((low + 0x1000 + kMargin) & 0x1FFF) <= 2 * kMargin) return false;
  if (near_the_ends) {
    constexpr std::uint64_t kLowestExponent = 1023 - 127;
    constexpr std::uint64_t kMidpointAboveLargest =
        BitCast<std::uint64_t>(kLargestReal.value) + 0x1000;
    // One unsigned comparison for both ends; 0, whose magnitude lies
    // below, is left to the next way too.
    constexpr std::uint64_t kLow = kLowestExponent << 53;
    if ((bits << 1) - kLow >= (kMidpointAboveLargest << 1) - kLow) {
      return false;
    }
  }
  value = RoundedOffMidpoint(d);
  return true;
}
#endif

// The word times a 64-bit power of ten: the exact value lies a little
// above that product where digits or the power were cut. All of it rounds
// alike unless the midpoint between two Reals above the product lies that
// near; then nothing. Rounded by RoundAndPack, so that values beyond the
// range of Reals round to an overflow or to +0 here too.
[[gnu::always_inline]] inline Conversion ConvertWord(
    const LeadingDigits& read) {
  if (read.word == 0) return Settled({Real{}, false});  // all digits 0
  if (read.power < kMinPowerOfTen || read.power > kMaxPowerOfTen) {
    return kUnsettled;
  }
  const PowerOfTen& ten = PowerOfTenFor(read.power);
  const int shift = std::countl_zero(read.word);
  const std::uint64_t low_word = read.word << shift;
  const std::uint64_t word_slack = read.cut ? std::uint64_t{1} << shift : 0;
  // word * 10^power = product * 2^(ten.exponent - 63 - shift), the product
  // below 2^128 with its top bit at 127 or 126. Its high half moved up so
  // that the top bit is at 63; of the low half only whether it is 0
  // matters, and the bit moved out of it is in `high` too.
  const UnsignedWide product =
      static_cast<UnsignedWide>(low_word) * ten.significand;
  const auto product_high = static_cast<std::uint64_t>(product >> 64);
  const auto low = static_cast<std::uint64_t>(product);
  const int leading_zero = static_cast<int>(product_high >> 63) ^ 1;
  const std::uint64_t high =
      product_high << leading_zero | (low >> 1) >> (63 - leading_zero);
  if (word_slack != 0 || ten.slack != 0) {
    // The exact value is (low_word + a) * (ten.significand + b) with a
    // below word_slack and b at most ten.slack: above the product by less
    // than `units` times 2^64. The kept bits end at 88 and the midpoint
    // above lies where the 24 bits below them reach 2^23.
    const std::uint64_t units = (word_slack + ten.slack + 1) << leading_zero;
    const std::uint64_t below_kept = high & 0xFFFFFF;
    constexpr std::uint64_t kMidpoint = 0x800000;
    if (below_kept <= kMidpoint && below_kept + units >= kMidpoint) {
      return kUnsettled;
    }
  }
  const int exponent = kExponentBias + 64 + ten.exponent - shift - leading_zero;
  return Settled(
      RoundAndPack(read.negative, exponent, high | (low != 0 ? 1 : 0)));
}

}  // namespace

Rounded ConvertDecimalExact(const NumberSpans& number) {
  BigInteger numerator;
  int significant = 0;
  const auto take = [&](const char* p, const char* stop) {
    for (; p != stop; ++p) {
      if (significant == 0 && *p == '0') continue;  // leading zeros
      ++significant;
      MultiplyAdd(numerator, 10, DigitValue(*p));
    }
  };
  take(number.whole, number.whole_end);
  take(number.fraction, number.fraction_end);
  const int exponent =
      number.exponent - static_cast<int>(number.fraction_end - number.fraction);
  if (significant == 0) return {Real{}, false};
  // The value lies in [10^top, 10^(top + 1)): beyond the range of Reals at
  // least 1E39 is too large and anything below 1E-39 (so below 2^-128) is 0.
  const int top = significant - 1 + exponent;
  if (top > 38) return {Real{}, true};
  if (top < -39) return {Real{}, false};

  BigInteger denominator = BigFromSmall(1);
  if (exponent >= 0) {
    MultiplyByPowerOfTen(numerator, exponent);
  } else {
    MultiplyByPowerOfTen(denominator, -exponent);
  }

  // Scale by 2^shift so that the quotient fills exactly 64 bits.
  int shift = 63 - BitLength(numerator) + BitLength(denominator);
  std::uint64_t quotient;
  bool inexact;
  for (;;) {
    BigInteger scaled_numerator = numerator;
    BigInteger scaled_denominator = denominator;
    if (shift >= 0) {
      ShiftLeft(scaled_numerator, shift);
    } else {
      ShiftLeft(scaled_denominator, -shift);
    }
    quotient = DivideToWord(scaled_numerator, scaled_denominator, inexact);
    if (quotient >> 63 != 0) break;
    ++shift;
  }
  return RoundAndPack(number.negative, kExponentBias + 63 - shift,
                      quotient | (inexact ? 1 : 0));
}

namespace {

// The reading where the 64-bit powers of ten cannot settle the value,
// out of line so that the common way carries none of it: ConvertWord,
// and where that cannot settle it either, the exact reading of the spans,
// which the lexer takes again here rather than the common way keeping them
// in a frame for this rare case.
[[gnu::noinline]] Rounded ConvertSlowly(std::string_view token,
                                        LeadingDigits read) {
  const Conversion quick = ConvertWord(read);
  if (quick.settled) [[likely]] {
    return quick.rounded;
  }
  NumberSpans spans;
  SplitNumber(token, spans);
  return ConvertDecimalExact(spans);
}

}  // namespace

bool SplitNumber(std::string_view token, NumberSpans& spans) {
  LeadingDigits read;
  bool deferred = false;
  return ScanToken<Way::kFull>(token, spans, read, deferred);
}

namespace {

// Any token: lexed, then read in doubles where those settle it, and the
// slower ways where they do not.
[[gnu::noinline]] Rounded ConvertAnyToken(std::string_view token) {
  NumberSpans spans;
  LeadingDigits read;
  bool deferred = false;
  if (!ScanToken<Way::kFull>(token, spans, read, deferred)) {
    return {Real{}, true};
  }
#if !defined(HALVING_INTEGER_REAL)
  // Returned from here, where the Real goes straight to its register.
  if (Real near; ConvertInDoubles<Way::kFull>(read, near)) [[likely]] {
    return {near, false};
  }
#endif
  return ConvertSlowly(token, read);
}

#if !defined(HALVING_INTEGER_REAL)
// A token on the quick way: one of eight characters or more, or a shorter
// one whose exponent part, after a digit or a point, the short way leaves
// here; either has two characters or more after its sign. Out of line
// so that the short way keeps its few registers; what doubles cannot
// settle goes on from the leading digits read, and only the rare forms are
// lexed again.
[[gnu::noinline]] Rounded ConvertQuickly(std::string_view token) {
  NumberSpans spans;
  LeadingDigits read;
  bool deferred = false;
  if (!ScanToken<Way::kQuick>(token, spans, read, deferred)) {
    if (deferred) return ConvertAnyToken(token);
    return {Real{}, true};
  }
  if (Real near; ConvertInDoubles<Way::kQuick>(read, near)) [[likely]] {
    return {near, false};
  }
  return ConvertSlowly(token, read);
}
#endif

}  // namespace

// A token of fewer than eight characters, nearly all that are typed, is
// read in doubles with no call and so no frame, where any exponent part
// is a sign and two digits and doubles settle it.
Rounded ConvertToken(std::string_view token) {
#if !defined(HALVING_INTEGER_REAL)
  if (token.size() >= 8) return ConvertQuickly(token);
  NumberSpans spans;
  LeadingDigits read;
  bool deferred = false;
  if (ScanToken<Way::kShort>(token, spans, read, deferred)) {
    if (Real near; ConvertInDoubles<Way::kShort>(read, near)) [[likely]] {
      return {near, false};
    }
  } else if (deferred) {
    return ConvertQuickly(token);
  } else {
    return {Real{}, true};
  }
#endif
  return ConvertAnyToken(token);
}

}  // namespace halving
