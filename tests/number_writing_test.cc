/*
 * Checks the text of a Real in scientific form, byte for byte: a blank or minus sign, eleven
 * significant digits and a signed two-digit exponent.
 */
#include "console/number_writing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "search/search.h"

namespace halving {
namespace {

// Builds the string from pointer and size, so the formatted text needs no terminating null.
std::string Text(Real x) {
  const auto text = FormatScientific(x);
  return {text.data(), text.size()};
}

double P(int power) { return std::ldexp(1.0, power); }

// The digits must be rounded once, from the full value: 1 + 27 * 2^-39 is 1.0000000000491, which
// rounded first to twelve digits and then to eleven would become 1.0000000001.
TEST(FormatScientificTest, KnownValues) {
  const struct {
    Real value;
    const char* text;
  } cases[] = {
      {FromDouble(0), " 0.0000000000E+00"},
      {FromDouble(11), " 1.1000000000E+01"},
      {FromDouble(0.00390625), " 3.9062500000E-03"},
      {FromDouble(-1.15478515625), "-1.1547851563E+00"},  // half-way: up
      {Objective(FromDouble(-1.15478515625)), "-6.1584028217E+00"},
      {FromDouble(-1), "-1.0000000000E+00"},
      {FromDouble(1000), " 1.0000000000E+03"},
      {FromDouble(1e10), " 1.0000000000E+10"},
      {kLargestReal, " 1.7014118346E+38"},
      {kSmallestReal, " 2.9387358771E-39"},
      {-kSmallestReal, "-2.9387358771E-39"},
      // 1.0000000000|4|911...: the twelfth digit alone decides, not a
      // rounding to twelve digits first.
      {FromDouble(1 + 27 * P(-39)), " 1.0000000000E+00"},
      // 9.99999999998...: the carry runs out of the first digit.
      {FromDouble(10 - P(-36)), " 1.0000000000E+01"},
      {FromDouble(-(10 - P(-36))), "-1.0000000000E+01"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.value), c.text);
}

}  // namespace
}  // namespace halving
