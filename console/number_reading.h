#pragma once

#include <optional>
#include <string_view>

#include "common/real.h"

namespace halving {

inline constexpr int kMaxTokenLength = 64;

// The number token of an input line: the first run of characters above
// code 32, cut to its first 64 characters. Empty when the line is blank.
std::string_view FindToken(std::string_view line);

// A token taken apart: its value is +/- digits * 10^exponent, with the
// significant digits (leading zeros dropped) as a decimal integer.
struct DecimalNumber {
  bool negative = false;
  int digit_count = 0;
  char digits[kMaxTokenLength];  // digit_count of them count
  int exponent = 0;
};

// Lexes a token of the form [+|-] digits [. digits] [(E|e) [+|-] (digits |
// $ hexdigits)], where the whole part may be empty only before a point.
// Exponent parts beyond +/-1000000 saturate there, which cannot change the
// outcome of any token of at most 64 characters. Nothing when malformed.
std::optional<DecimalNumber> LexNumber(std::string_view token);

// The exact value correctly rounded to a Real (nearest, ties to even), by
// exact big-integer arithmetic; its `overflow` is set when that lies above
// the largest Real. Below the smallest, +0.
Rounded ConvertDecimalExact(const DecimalNumber& number);

// The same value of a token, its `overflow` also set when the token is
// malformed: the leading 19 digits taken as they are lexed and converted
// in doubles or with 64-bit powers of ten where those settle it, as they
// nearly always do, and exactly (ConvertDecimalExact) where they do not.
Rounded ConvertToken(std::string_view token);

// The same, nothing when the token is malformed or too large for a Real.
// Inline, so that the optional is built in the caller's registers: returned
// from a function, GCC would build it on the stack and read it back whole
// after writing its flag alone, a store the load cannot be forwarded from.
inline std::optional<Real> ParseReal(std::string_view token) {
  const Rounded rounded = ConvertToken(token);
  if (rounded.overflow) return std::nullopt;
  return rounded.value;
}

}  // namespace halving
