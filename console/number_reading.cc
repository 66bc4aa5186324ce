#include "console/number_reading.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "console/big_integer.h"

namespace halving {
namespace {

constexpr int kExponentLimit = 1000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A digit's value in the given base (10 or 16, letters in either case), or
// -1.
int DigitValue(char c, int base) {
  int value = -1;
  if (IsDigit(c)) {
    value = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  }
  return value < base ? value : -1;
}

const char* SkipDigits(const char* p, const char* end) {
  while (p != end && IsDigit(*p)) ++p;
  return p;
}

// The exponent part after its E, up to the end of the token: a sign, then
// decimal digits or $ and hex digits. False when it has no digits or
// anything follows them.
bool TakeExponent(const char* p, const char* end, int& exponent) {
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  int base = 10;
  if (p != end && *p == '$') {
    base = 16;
    ++p;
  }
  if (p == end) return false;
  int value = 0;
  for (; p != end; ++p) {
    const int digit = DigitValue(*p, base);
    if (digit < 0) return false;
    value = value * base + digit;
    if (value > kExponentLimit) value = kExponentLimit;
  }
  exponent = negative ? -value : value;
  return true;
}

// The significant digits of a number: the characters of the token from
// its first digit other than 0 to its last, the point among them skipped,
// how many digits they are, and the power of ten of the last.
struct Digits {
  const char* first = nullptr;
  const char* last = nullptr;
  int count = 0;
  int power = 0;
};

// The whole part, the point and the fraction lie one after the other.
Digits SignificantDigits(const NumberSpans& number) {
  Digits digits;
  const auto zero = [](char c) { return c == '0' || c == '.'; };
  const char* first = number.whole;
  while (first != number.fraction_end && zero(*first)) ++first;
  if (first == number.fraction_end) return digits;  // the value 0
  const char* last = number.fraction_end - 1;
  while (zero(*last)) --last;  // stops at the digit `first` at the latest
  const char* const point = number.whole_end;
  const bool point_between =
      number.fraction != number.whole_end && first < point && point < last;
  digits.first = first;
  digits.last = last;
  digits.count = static_cast<int>(last - first + 1) - (point_between ? 1 : 0);
  digits.power =
      number.exponent + (last < point ? static_cast<int>(point - 1 - last)
                                      : -static_cast<int>(last - point));
  return digits;
}

// Each significant digit's value, in order.
template <typename Take>
void ForEachDigit(const Digits& digits, Take take) {
  for (const char* p = digits.first; p <= digits.last; ++p) {
    if (*p != '.') take(static_cast<std::uint32_t>(*p - '0'));
  }
}

// word * 2^(exponent - 129 - 63), rounded, for any nonzero word: one with
// its top bit set is halved for RoundAndPack, the bit shifted out jammed
// into bit 0, where it only counts as sticky.
Rounded RoundWord(std::uint64_t sign, int exponent, std::uint64_t word) {
  if (word >> 63 == 0) return RoundScaled(sign, exponent - 1, word);
  return RoundAndPack(sign, exponent, word >> 1 | (word & 1));
}

// The largest power of five below 2^40, the bound of QuotientBits.
constexpr int kQuickFives = 17;

// The value of at most 19 digits, d * 10^power, where that is exact in
// 64-bit words: d * 5^power within one for a power from 0, d / 5^-power
// by QuotientBits for one down to -17, with d moved up to bit 62 first so
// that its first quotient has 23 bits or more. False where it is not.
bool ConvertQuickly(std::uint64_t sign, std::uint64_t d, int power,
                    Rounded& rounded) {
  constexpr int kWordExponent = kExponentBias + 63;
  if (power >= 0) {
    std::uint64_t scaled;
    if (power > kLargestWordPowerOfFive ||
        __builtin_mul_overflow(
            d, kPowersOfFive[static_cast<std::size_t>(power)], &scaled)) {
      return false;
    }
    rounded = RoundWord(sign, kWordExponent + power, scaled);
    return true;
  }
  if (-power > kQuickFives) return false;
  const int up = d >> 63 != 0 ? 0 : std::countl_zero(d) - 1;
  int scale = 0;
  const std::uint64_t bits = QuotientBits(
      d << up, kPowersOfFive[static_cast<std::size_t>(-power)], scale);
  rounded = RoundWord(sign, kWordExponent + power - scale - up, bits);
  return true;
}

// Beyond 64-bit words: the digits as a big integer n, and the value n *
// 5^power * 2^power. For a negative power, n is moved up first by enough
// places that its quotient by 5^-power keeps 64 bits or more (5^k <
// 2^(3k)). Out of line, so that the common way saves no registers for it.
[[gnu::noinline]] Rounded ConvertExactly(std::uint64_t sign,
                                         const Digits& digits) {
  BigInteger n;
  ForEachDigit(digits,
               [&n](std::uint32_t digit) { MultiplyAdd(n, 10, digit); });
  int binary = digits.power;
  bool inexact = false;
  if (digits.power >= 0) {
    MultiplyByPowerOfFive(n, digits.power);
  } else {
    const int shift = 64 + 3 * -digits.power + 1 - BitLength(n);
    if (shift > 0) {
      ShiftLeft(n, shift);
      binary -= shift;
    }
    inexact = DivideByPowerOfFive(n, -digits.power);
  }
  int below = 0;
  const std::uint64_t word = TopWord(n, below);
  return RoundWord(sign, kExponentBias + 63 + below + binary,
                   word | (inexact ? 1 : 0));
}

}  // namespace

bool SplitNumber(std::string_view token, NumberSpans& spans) {
  const char* p = token.data();
  const char* const end = p + token.size();
  spans = NumberSpans{};
  if (p != end && (*p == '+' || *p == '-')) spans.negative = *p++ == '-';
  spans.whole = p;
  p = SkipDigits(p, end);
  spans.whole_end = spans.fraction = spans.fraction_end = p;
  const bool point = p != end && *p == '.';
  if (point) {
    spans.fraction = ++p;
    p = spans.fraction_end = SkipDigits(p, end);
  }
  if (spans.whole == spans.whole_end && !point) return false;
  if (p == end) return true;
  if (*p != 'E' && *p != 'e') return false;
  return TakeExponent(p + 1, end, spans.exponent);
}

Rounded ConvertNumber(const NumberSpans& number) {
  const Digits digits = SignificantDigits(number);
  if (digits.count == 0) return {Real{}, false};
  // The value lies in [10^top, 10^(top + 1)): at least 1E39 is too large
  // and anything below 1E-39 (so below 2^-128) is 0.
  const int top = digits.count - 1 + digits.power;
  if (top > 38) return {Real{}, true};
  if (top < -39) return {Real{}, false};
  const std::uint64_t sign = number.negative ? kSignBit : 0;

  if (digits.count <= 19) {  // 10^19 < 2^64
    std::uint64_t word = 0;
    ForEachDigit(digits,
                 [&word](std::uint32_t digit) { word = word * 10 + digit; });
    if (Rounded rounded; ConvertQuickly(sign, word, digits.power, rounded)) {
      return rounded;
    }
  }
  return ConvertExactly(sign, digits);
}

std::optional<Real> ParseReal(std::string_view token) {
  NumberSpans spans;
  if (!SplitNumber(token, spans)) return std::nullopt;
  const Rounded rounded = ConvertNumber(spans);
  if (rounded.overflow) return std::nullopt;
  return rounded.value;
}

}  // namespace halving
