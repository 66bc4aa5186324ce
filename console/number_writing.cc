#include "console/number_writing.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/big_integer.h"

namespace halving {
namespace {

constexpr std::uint64_t kTenToEleven = 100000000000;

// 10^k for k from 0 to 19, the largest below 2^64.
consteval std::array<std::uint64_t, 20> MakeTens() {
  std::array<std::uint64_t, 20> tens{};
  tens[0] = 1;
  for (std::size_t k = 1; k < tens.size(); ++k) tens[k] = tens[k - 1] * 10;
  return tens;
}
constexpr auto kTens = MakeTens();
constexpr std::uint64_t Ten(int k) {
  return kTens[static_cast<std::size_t>(k)];
}

// The first twelve significant digits of a nonzero value, cut off there,
// as a whole number from 10^11 to 10^12 - 1, and the decimal exponent of
// the first. The value is significand * 2^binary exactly, which is the
// whole number n * 10^power: the significand moved up for a binary
// exponent from 0, or times 5^-binary below. Its digits beyond the twelfth
// are cut nine at a time while that leaves more than twelve, then the
// rest at once in a 64-bit word. Most values in use are short binary fractions,
// whose n fits a word from the start.
std::uint64_t TwelveDigits(Real x, int& decimal_exponent) {
  std::uint64_t significand = SignificandOf(x);
  int binary = ExponentOf(x) - kExponentBias - kFractionBits;
  const int zeros = std::countr_zero(significand);
  significand >>= zeros;
  binary += zeros;
  BigInteger n = BigFromWord(significand);
  int power = 0;
  if (binary >= 0) {
    ShiftLeft(n, binary);
  } else {
    MultiplyByPowerOfFive(n, -binary);
    power = binary;
  }
  // From 2^73 up, n / 10^9 still has 13 digits or more; below 2^73 and from
  // 2^64 up, n / 1000 fits a word and has 17 or more.
  while (BitLength(n) > 73) {
    DivideSmall(n, 1000000000);
    power += 9;
  }
  if (BitLength(n) > 64) {
    DivideSmall(n, 1000);
    power += 3;
  }
  std::uint64_t digits = std::uint64_t{n.limb[1]} << 32 | n.limb[0];
  // Its digits counted from its bits (log10(2) is about 1233 / 4096), then
  // cut or filled to twelve by one power of ten.
  const int estimate = static_cast<int>(std::bit_width(digits)) * 1233 >> 12;
  const int count = estimate + (digits >= Ten(estimate) ? 1 : 0);
  if (count > 12) {
    digits /= Ten(count - 12);
  } else {
    digits *= Ten(12 - count);
  }
  power += count - 12;
  decimal_exponent = power + 11;
  return digits;
}

// "00" to "99": the two digits of each value below 100.
consteval std::array<char, 200> MakeDigitPairs() {
  std::array<char, 200> pairs{};
  for (std::size_t value = 0; value < 100; ++value) {
    pairs[2 * value] = static_cast<char>('0' + value / 10);
    pairs[2 * value + 1] = static_cast<char>('0' + value % 10);
  }
  return pairs;
}
constexpr auto kDigitPairs = MakeDigitPairs();

void WriteTwoDigits(char* text, int value) {  // value below 100
  std::memcpy(text, &kDigitPairs[static_cast<std::size_t>(2 * value)], 2);
}

}  // namespace

std::array<char, kScientificLength> FormatScientific(Real x) {
  std::array<char, kScientificLength> text;
  text[0] = IsNegative(x) ? '-' : ' ';
  std::uint64_t mantissa = 0;  // the eleven digits
  int decimal_exponent = 0;
  if (x.image != 0) {
    // The twelfth digit rounds half up; a carry out of the first digit
    // makes 1.0000000000 of the next power of ten.
    mantissa = (TwelveDigits(x, decimal_exponent) + 5) / 10;
    if (mantissa == kTenToEleven) {
      mantissa = kTenToEleven / 10;
      ++decimal_exponent;
    }
  }
  // The ten digits after the point two at a time, from the last.
  for (int place = 11; place >= 3; place -= 2) {
    WriteTwoDigits(text.data() + place, static_cast<int>(mantissa % 100));
    mantissa /= 100;
  }
  text[2] = '.';
  text[1] = static_cast<char>('0' + mantissa);
  text[13] = 'E';
  text[14] = decimal_exponent < 0 ? '-' : '+';
  WriteTwoDigits(text.data() + 15,
                 decimal_exponent < 0 ? -decimal_exponent : decimal_exponent);
  return text;
}

}  // namespace halving
