#include "console/number_reading.h"

#include <bit>
#include <cstring>

#include "console/big_integer.h"
#include "console/powers_of_ten.h"

namespace halving {
namespace {

constexpr int kExponentLimit = 1000000;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

// How many of the eight characters in `bytes` (the first in the lowest
// byte) lead with digits. A byte is a digit when its high half is 3 and
// stays 3 with 6 added; a carry out of a byte only reaches the bytes after
// it, and only from a byte that is no digit.
int LeadingDigitCount(std::uint64_t bytes) {
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0;
  constexpr std::uint64_t kThrees = 0x3030303030303030;
  const std::uint64_t other =
      ((bytes & kHigh) ^ kThrees) |
      (((bytes + 0x0606060606060606) & kHigh) ^ kThrees);
  return other == 0 ? 8 : std::countr_zero(other) / 8;
}

// The run of digits at `p` taken as significant digits of `number`, in
// the same pass that finds its end: leading zeros dropped, at most 64 kept
// (a token holds no more). Returns the end of the run.
const char* TakeDigits(DecimalNumber& number, const char* p, const char* end) {
  if (number.digit_count == 0) {
    while (p != end && *p == '0') ++p;
  }
  int count = number.digit_count;
  // Eight characters at a time while eight are left in the token and in
  // `digits`: all eight are copied, and as many counted as lead with digits.
  while (end - p >= 8 && count <= kMaxTokenLength - 8) {
    const int leading = LeadingDigitCount(EightBytes(p));
    std::memcpy(number.digits + count, p, 8);
    count += leading;
    p += leading;
    if (leading < 8) break;
  }
  for (; p != end && IsDigit(*p); ++p) {
    if (count < kMaxTokenLength) number.digits[count++] = *p;
  }
  number.digit_count = count;
  return p;
}

}  // namespace

std::optional<DecimalNumber> LexNumber(std::string_view token) {
  DecimalNumber number;
  const char* p = token.data();
  const char* const end = p + token.size();
  if (p != end && (*p == '+' || *p == '-')) number.negative = *p++ == '-';
  const char* const whole = p;
  p = TakeDigits(number, p, end);
  const bool has_whole = p != whole;
  bool point = false;
  if (p != end && *p == '.') {
    point = true;
    const char* const fraction = ++p;
    p = TakeDigits(number, p, end);
    // Each fraction digit is a tenth of the one before.
    number.exponent -= static_cast<int>(p - fraction);
  }
  if (!has_whole && !point) return std::nullopt;

  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool negative_exponent = false;
    if (p != end && (*p == '+' || *p == '-')) negative_exponent = *p++ == '-';
    int base = 10;
    if (p != end && *p == '$') {
      base = 16;
      ++p;
    }
    const char* const first = p;
    int value = 0;
    for (int d; p != end && (d = HexValue(*p)) >= 0 && d < base; ++p) {
      value = value * base + d;
      if (value > kExponentLimit) value = kExponentLimit;
    }
    if (p == first) return std::nullopt;  // an exponent needs digits
    number.exponent += negative_exponent ? -value : value;
  }
  if (p != end) return std::nullopt;
  return number;
}

namespace {

// The value lies in [10^top, 10^(top + 1)): beyond the range of Reals at
// least 1E39 is too large and anything below 1E-39 (so below 2^-128) is 0.
std::optional<Rounded> OutsideTheRange(const DecimalNumber& number) {
  if (number.digit_count == 0) return Rounded{Real{}, false};
  const int top = number.digit_count - 1 + number.exponent;
  if (top > 38) return Rounded{Real{}, true};
  if (top < -39) return Rounded{Real{}, false};
  return std::nullopt;
}

constexpr int kWordDigits = 19;  // 10^19 < 2^64

// The value of eight decimal digits, the first the most significant, in
// three steps that each join neighbours (pairs, then fours, then the two
// halves) with one multiplication.
std::uint64_t EightDigits(const char* digits) {
  std::uint64_t bytes = EightBytes(digits) - 0x3030303030303030;
  bytes = (bytes * 10 + (bytes >> 8)) & 0x00FF00FF00FF00FF;
  bytes = (bytes * 100 + (bytes >> 16)) & 0x0000FFFF0000FFFF;
  return (bytes * 10000 + (bytes >> 32)) & 0xFFFFFFFF;
}

// `product`, the leading bits of a value times 2^(exponent - 127) (its top
// bit at 127 or 126), rounded.
Rounded RoundProduct(bool negative, int exponent,
                     real_internal::UnsignedWide product) {
  const int leading_zero = static_cast<int>(product >> 127 == 0);
  product <<= leading_zero;
  const auto high = static_cast<std::uint64_t>(product >> 64);
  const bool sticky = static_cast<std::uint64_t>(product) != 0;
  return RoundAndPack(negative, exponent - leading_zero,
                      high | (sticky ? 1 : 0));
}

// The first 19 significant digits times a 64-bit power of ten: the exact
// value lies a little above that product where digits or the power were
// cut. All of it rounds alike unless the midpoint between two Reals above
// the product lies that near; then nothing.
std::optional<Rounded> ConvertWord(const DecimalNumber& number) {
  using real_internal::UnsignedWide;
  const int taken =
      number.digit_count < kWordDigits ? number.digit_count : kWordDigits;
  std::uint64_t word = 0;
  int next = 0;
  for (; next + 8 <= taken; next += 8) {
    word = word * 100000000 + EightDigits(number.digits + next);
  }
  for (; next < taken; ++next) {
    word = word * 10 + static_cast<std::uint64_t>(number.digits[next] - '0');
  }
  bool cut = false;
  for (int i = taken; i < number.digit_count && !cut; ++i) {
    cut = number.digits[i] != '0';
  }
  const int power = number.exponent + number.digit_count - taken;
  if (word == 0 || power < kMinPowerOfTen || power > kMaxPowerOfTen) {
    return std::nullopt;
  }
  const PowerOfTen& ten = PowerOfTenFor(power);
  const int shift = std::countl_zero(word);
  const std::uint64_t low_word = word << shift;
  const std::uint64_t word_slack = cut ? std::uint64_t{1} << shift : 0;
  // word * 10^power = product * 2^(ten.exponent - 63 - shift), the product
  // below 2^128 with its top bit at 127 or 126.
  const int exponent = kExponentBias + 64 + ten.exponent - shift;
  const UnsignedWide product =
      static_cast<UnsignedWide>(low_word) * ten.significand;
  const Rounded rounded = RoundProduct(number.negative, exponent, product);
  if (word_slack == 0 && ten.slack == 0) return rounded;  // exact
  // The exact value is (low_word + a) * (ten.significand + b) with a below
  // word_slack and b at most ten.slack: above the product by less than
  // `units` times 2^64. With the top bit at 127, the kept bits end at 88 and
  // the midpoint above lies where the 24 bits below them reach 2^23.
  const int leading_zero = static_cast<int>(product >> 127 == 0);
  const std::uint64_t units = (word_slack + ten.slack + 1) << leading_zero;
  const std::uint64_t below_kept =
      static_cast<std::uint64_t>((product << leading_zero) >> 64) & 0xFFFFFF;
  constexpr std::uint64_t kMidpoint = 0x800000;
  if (below_kept <= kMidpoint && below_kept + units >= kMidpoint) {
    return std::nullopt;
  }
  return rounded;
}

}  // namespace

Rounded ConvertDecimal(const DecimalNumber& number) {
  if (const auto outside = OutsideTheRange(number)) return *outside;
  if (const auto word = ConvertWord(number)) return *word;
  return ConvertDecimalExact(number);
}

Rounded ConvertDecimalExact(const DecimalNumber& number) {
  if (const auto outside = OutsideTheRange(number)) return *outside;

  BigInteger numerator;
  for (int i = 0; i < number.digit_count; ++i) {
    MultiplyAdd(numerator, 10,
                static_cast<std::uint64_t>(number.digits[i] - '0'));
  }
  BigInteger denominator = BigFromSmall(1);
  if (number.exponent >= 0) {
    MultiplyByPowerOfTen(numerator, number.exponent);
  } else {
    MultiplyByPowerOfTen(denominator, -number.exponent);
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

std::optional<Real> ParseReal(std::string_view token) {
  const std::optional<DecimalNumber> number = LexNumber(token);
  if (!number) return std::nullopt;
  const Rounded rounded = ConvertDecimal(*number);
  if (rounded.overflow) return std::nullopt;
  return rounded.value;
}

}  // namespace halving
