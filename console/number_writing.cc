#include "console/number_writing.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "console/big_integer.h"
#include "console/powers_of_ten.h"

namespace halving {
namespace {

constexpr std::uint64_t kTenToEleven = 100000000000;
constexpr std::uint64_t kTenToTwelve = 1000000000000;

// floor(2^binary_exponent * significand * 10^decimal_power), for a result
// below 2^64, in exact big-integer arithmetic. Rarely needed, so kept out
// of line, where its large frame does not weigh on the common path.
[[gnu::noinline, gnu::cold]] std::uint64_t ExactScaledValue(
    std::uint64_t significand, int binary_exponent, int decimal_power) {
  BigInteger numerator = BigFromSmall(significand);
  BigInteger denominator = BigFromSmall(1);
  if (binary_exponent >= 0) {
    ShiftLeft(numerator, binary_exponent);
  } else {
    ShiftLeft(denominator, -binary_exponent);
  }
  if (decimal_power >= 0) {
    MultiplyByPowerOfTen(numerator, decimal_power);
  } else {
    MultiplyByPowerOfTen(denominator, -decimal_power);
  }
  bool inexact;
  return DivideToWord(numerator, denominator, inexact);
}

// 5^k for k up to 27, the largest below 2^64.
constexpr int kMaxPowerOfFive = 27;
consteval std::array<std::uint64_t, kMaxPowerOfFive + 1> MakePowersOfFive() {
  std::array<std::uint64_t, kMaxPowerOfFive + 1> fives{};
  fives[0] = 1;
  for (std::size_t k = 1; k < fives.size(); ++k) fives[k] = fives[k - 1] * 5;
  return fives;
}
constexpr auto kPowersOfFive = MakePowersOfFive();

// Whether significand * 2^binary_exponent / 10^k is at least `whole`, in
// 128-bit integers: both sides divided by 2^k, 5^k then fits a word. Nothing
// where a side would not fit.
std::optional<bool> AtLeastWhole(std::uint64_t significand, int binary_exponent,
                                 int k, std::uint64_t whole) {
  if (k > kMaxPowerOfFive) return std::nullopt;
  const int shift = binary_exponent - k;
  UnsignedWide left = significand;
  UnsignedWide right = static_cast<UnsignedWide>(whole) *
                       kPowersOfFive[static_cast<std::size_t>(k)];
  if (shift >= 0) {
    if (shift > 127 - 40) return std::nullopt;  // the significand has 40 bits
    left <<= shift;
  } else {
    if (-shift > 127 || right >> (127 + shift) != 0) return std::nullopt;
    right <<= -shift;
  }
  const auto high = [](UnsignedWide n) {
    return static_cast<std::uint64_t>(n >> 64);
  };
  const auto low = [](UnsignedWide n) { return static_cast<std::uint64_t>(n); };
  // By words, as the portable 128-bit type has no ordering.
  return high(left) != high(right) ? high(left) > high(right)
                                   : low(left) >= low(right);
}

// The whole part of the scaled value where the bounds of its power of ten
// straddle a whole number, `whole` + 1: that or `whole`. Settled exactly
// for a negative power (a tenth truncated, and so low), where a value that
// scales to an exact whole number always lands; out of line, as rare.
[[gnu::noinline]] std::optional<std::uint64_t> NearWhole(
    std::uint64_t significand, int binary_exponent, int decimal_power,
    std::uint64_t whole) {
  if (decimal_power >= 0) return std::nullopt;
  const std::optional<bool> at_least =
      AtLeastWhole(significand, binary_exponent, -decimal_power, whole + 1);
  if (!at_least) return std::nullopt;
  return *at_least ? whole + 1 : whole;
}

// floor(binary_exponent * log10(2)), for the binary exponents of Reals.
constexpr int DecimalExponentBelow(int binary_exponent) {
  return (binary_exponent * 315653) >> 20;
}

// The bits of the fraction below the whole part in the high word of
// ScaledValue's product: the value is the product over 2^(64 +
// fraction_bits).
constexpr int FractionBits(int binary_exponent, int decimal_power) {
  return 63 - binary_exponent - PowerOfTenFor(decimal_power).exponent - 40;
}

// Every nonzero Real scales to its twelve or thirteen digits by a power in
// the table, with the whole part within the high word, so that the common
// way checks neither.
consteval bool EveryScalingFits() {
  for (int exponent = 1; exponent <= kMaxExponent; ++exponent) {
    const int binary_exponent = exponent - kExponentBias;
    const int power = 11 - DecimalExponentBelow(binary_exponent);
    if (power < kMinPowerOfTen || power > kMaxPowerOfTen) return false;
    const int bits = FractionBits(binary_exponent - kFractionBits, power);
    if (bits < 0 || bits > 63) return false;
  }
  return true;
}
static_assert(EveryScalingFits());

// The same from a 64-bit power of ten. The significand moved up to fill a
// word, so that the product's high word holds the whole part and the top
// of the fraction, and one 64-bit shift takes the whole part out. The
// exact value lies between the product with the power as it is and with
// its slack added, which adds less than `slack` to the high word; where
// both have the same whole part, that is the answer, and NearWhole decides
// where they do not (kNearWhole) or nothing does.
template <bool kNearWhole>
std::optional<std::uint64_t> ScaledValue(std::uint64_t significand,
                                         int binary_exponent,
                                         int decimal_power) {
  const PowerOfTen& ten = PowerOfTenFor(decimal_power);
  const int fraction_bits = FractionBits(binary_exponent, decimal_power);
  const UnsignedWide product =
      static_cast<UnsignedWide>(significand << 24) * ten.significand;
  const auto high = static_cast<std::uint64_t>(product >> 64);
  const std::uint64_t whole = high >> fraction_bits;
  if (ten.slack == 0) return whole;
  const std::uint64_t mask = (std::uint64_t{1} << fraction_bits) - 1;
  // One more for the low word.
  if ((high & mask) + ten.slack + 1 <= mask) [[likely]] {
    return whole;
  }
  if constexpr (!kNearWhole) return std::nullopt;
  return NearWhole(significand, binary_exponent, decimal_power, whole);
}

// Eight digits at once, the first in the lowest byte of the word: the two
// halves of each four-digit group, then the two digits of each pair, are
// split in parallel lanes of one 64-bit word (quotients by multiplying
// with 2^20/100 and 2^10/10 rounded up, exact in these ranges).
std::uint64_t EightDigitCharacters(std::uint32_t value) {
  std::uint64_t lanes = value / 10000 | std::uint64_t{value % 10000} << 32;
  std::uint64_t high = (lanes * 10486 >> 20) & 0x0000007F0000007F;
  lanes = high | (lanes - high * 100) << 16;
  high = (lanes * 103 >> 10) & 0x000F000F000F000F;
  lanes = high | (lanes - high * 10) << 8;
  return lanes | 0x3030303030303030;
}

// "00" to "99", two characters for each value below 100.
consteval std::array<char, 200> MakeTwoDigits() {
  std::array<char, 200> table{};
  for (std::size_t value = 0; value < 100; ++value) {
    table[2 * value] = static_cast<char>('0' + value / 10);
    table[2 * value + 1] = static_cast<char>('0' + value % 10);
  }
  return table;
}
constexpr auto kTwoDigits = MakeTwoDigits();

// One two-byte copy rather than two loads and two stores.
void StoreTwoDigits(char* text, std::uint32_t value) {  // value below 100
  std::memcpy(text, &kTwoDigits[2 * value], 2);
}

void StoreEightDigits(char* text, std::uint32_t value) {
  std::uint64_t digits = EightDigitCharacters(value);
  for (int k = 0; k < 8; ++k) {
    text[k] = static_cast<char>(digits & 0xFF);
    digits >>= 8;
  }
}

// The ways to the digits: 64-bit powers of ten alone, where a call would
// make the common way save registers around it; then NearWhole where they
// straddle a whole number, and big integers where that cannot settle it;
// big integers alone.
enum class Way { kQuick, kCareful, kExact };

// The 17-character form into `text`; false where the quick way cannot
// settle the digits.
template <Way kWay>
[[gnu::always_inline]] inline bool Format(
    Real x, std::array<char, kScientificLength>& text) {
  // The fields straight from the carrier: its 48-bit image is no use here.
  // The sign's character by arithmetic, which takes two instructions fewer
  // than a select.
  text[0] = static_cast<char>(' ' + ('-' - ' ') * IsNegative(x));
  std::uint64_t mantissa = 0;  // the eleven digits
  int decimal_exponent = 0;
  if (const int exponent = ExponentOf(x); exponent != 0) {
    const int binary_exponent = exponent - kExponentBias;
    const std::uint64_t significand = KeptBits(x);
    // The value, in [2^e, 2^(e+1)), has this decimal exponent or the next
    // one up, so the scaled value below has twelve digits or thirteen.
    decimal_exponent = DecimalExponentBelow(binary_exponent);
    const int scale = binary_exponent - kFractionBits;
    const int power = 11 - decimal_exponent;
    std::optional<std::uint64_t> scaled;
    if constexpr (kWay != Way::kExact) {
      scaled = ScaledValue<kWay == Way::kCareful>(significand, scale, power);
    }
    if constexpr (kWay == Way::kQuick) {
      if (!scaled) return false;
    }
    std::uint64_t digits =
        scaled ? *scaled : ExactScaledValue(significand, scale, power);
    // Cutting a whole number's last digit off is the same as scaling by a
    // tenth less and cutting there.
    // The twelfth digit rounds half up; with thirteen digits, floor(
    // (floor(digits / 10) + 5) / 10) is floor((digits + 50) / 100).
    const bool thirteen = digits >= kTenToTwelve;
    decimal_exponent += thirteen ? 1 : 0;
    mantissa = thirteen ? (digits + 50) / 100 : (digits + 5) / 10;
    if (mantissa == kTenToEleven) {
      mantissa = kTenToEleven / 10;
      ++decimal_exponent;
    }
  }
  const auto leading = static_cast<std::uint32_t>(mantissa / 100000000);
  // leading / 100 for leading below 1000, by multiplying with 2^12 / 100
  // rounded up.
  const std::uint32_t first = leading * 41 >> 12;
  text[1] = static_cast<char>('0' + first);
  text[2] = '.';
  StoreTwoDigits(text.data() + 3, leading - first * 100);
  StoreEightDigits(text.data() + 5,
                   static_cast<std::uint32_t>(mantissa % 100000000));
  text[13] = 'E';
  text[14] = decimal_exponent < 0 ? '-' : '+';
  StoreTwoDigits(
      text.data() + 15,
      static_cast<std::uint32_t>(decimal_exponent < 0 ? -decimal_exponent
                                                      : decimal_exponent));
  return true;
}

}  // namespace

namespace {

[[gnu::noinline, gnu::cold]] void FormatCarefully(
    Real x, std::array<char, kScientificLength>& text) {
  Format<Way::kCareful>(x, text);
}

}  // namespace

// One result object on every way, so that the digits are written straight
// into the caller's and not copied there.
std::array<char, kScientificLength> FormatScientific(Real x) {
  std::array<char, kScientificLength> text;
  if (!Format<Way::kQuick>(x, text)) [[unlikely]] {
    FormatCarefully(x, text);
  }
  return text;
}

std::array<char, kScientificLength> FormatScientificExact(Real x) {
  std::array<char, kScientificLength> text;
  Format<Way::kExact>(x, text);
  return text;
}

}  // namespace halving
