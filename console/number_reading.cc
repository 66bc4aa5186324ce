#include "console/number_reading.h"

#include "console/big_integer.h"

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
  return line.substr(start, end - start);
}

std::optional<DecimalNumber> LexNumber(std::string_view token) {
  DecimalNumber number;
  std::size_t i = 0;
  const auto at = [&](std::size_t k) {
    return k < token.size() ? token[k] : '\0';
  };
  const auto take_digit = [&](char c) {
    if (number.digit_count == 0 && c == '0') return;  // leading zero
    if (number.digit_count < kMaxTokenLength) {
      number.digits[number.digit_count++] = c;
    }
  };

  if (at(i) == '+' || at(i) == '-') number.negative = at(i++) == '-';
  bool whole = false;
  for (; IsDigit(at(i)); ++i) {
    whole = true;
    take_digit(at(i));
  }
  bool point = false;
  if (at(i) == '.') {
    point = true;
    for (++i; IsDigit(at(i)); ++i) {
      take_digit(at(i));
      --number.exponent;  // each fraction digit is a tenth of the one before
    }
  }
  if (!whole && !point) return std::nullopt;

  if (at(i) == 'E' || at(i) == 'e') {
    ++i;
    bool negative_exponent = false;
    if (at(i) == '+' || at(i) == '-') negative_exponent = at(i++) == '-';
    int base = 10;
    if (at(i) == '$') {
      base = 16;
      ++i;
    }
    const std::size_t first = i;
    int value = 0;
    for (int d; (d = HexValue(at(i))) >= 0 && d < base; ++i) {
      value = value * base + d;
      if (value > kExponentLimit) value = kExponentLimit;
    }
    if (i == first) return std::nullopt;  // an exponent needs digits
    number.exponent += negative_exponent ? -value : value;
  }
  if (i != token.size()) return std::nullopt;
  return number;
}

Rounded ConvertDecimal(const DecimalNumber& number) {
  if (number.digit_count == 0) return {Real{}, false};
  // The value lies in [10^top, 10^(top + 1)).
  const int top = number.digit_count - 1 + number.exponent;
  if (top > 38) return {Real{}, true};    // at least 1E39
  if (top < -39) return {Real{}, false};  // below 1E-39, so below 2^-128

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
