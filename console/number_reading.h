#pragma once

#include <optional>
#include <string_view>

#include "common/real.h"

namespace halving {

inline constexpr int kMaxTokenLength = 64;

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
// False when malformed.
bool SplitNumber(std::string_view token, NumberSpans& spans);

// The exact value of the lexed number correctly rounded to a Real
// (nearest, ties to even); its `overflow` is set when that lies above the
// largest Real. Below the smallest, +0.
Rounded ConvertNumber(const NumberSpans& number);

// The Real of a token: nothing when it is malformed or too large.
std::optional<Real> ParseReal(std::string_view token);

}  // namespace halving
