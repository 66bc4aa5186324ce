#pragma once

#include <optional>
#include <string_view>

#include "common/real.h"

namespace halving {

inline constexpr int kMaxTokenLength = 64;

// The number token of an input line: the first run of characters above
// code 32, cut to its first 64 characters. Empty when the line is blank.
std::string_view FindToken(std::string_view line);

// A token taken apart by the lexer: the digits before and after its point,
// as spans of the token (the fraction empty where there is no point), and
// the value of its exponent part. The number is +/- (whole.fraction) *
// 10^exponent. Exponent parts beyond +/-1000000 saturate there, which
// cannot change the outcome of any token of at most 64 characters.
struct NumberSpans {
  bool negative = false;
  const char* whole = nullptr;
  const char* whole_end = nullptr;
  const char* fraction = nullptr;
  const char* fraction_end = nullptr;
  int exponent = 0;
};

// Lexes a token of the form [+|-] digits [. digits] [(E|e) [+|-] (digits |
// $ hexdigits)], where the whole part may be empty only before a point.
// False when malformed. The same lexer that ParseReal reads with.
bool SplitNumber(std::string_view token, NumberSpans& spans);

// The exact value correctly rounded to a Real (nearest, ties to even), by
// exact big-integer arithmetic; its `overflow` is set when that lies above
// the largest Real. Below the smallest, +0.
Rounded ConvertDecimalExact(const NumberSpans& number);

// The same value of a token, its `overflow` also set when the token is
// malformed: its leading 19 digits, read from the lexed spans, converted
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
