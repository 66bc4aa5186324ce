#include "console/number_writing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "search/search.h"
#include "tests/common/real_of_double.h"

namespace halving {
namespace {

std::string Text(Real x) {
  const auto text = FormatScientific(x);
  return {text.data(), text.size()};
}

double P(int power) { return std::ldexp(1.0, power); }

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
      // every digit in every place of the eight written together
      {FromDouble(1234567890.5), " 1.2345678905E+09"},
      {FromDouble(-9876543210.25), "-9.8765432103E+09"},
      {FromDouble(0.0625 * 1.5), " 9.3750000000E-02"},
      {kLargestReal, " 1.7014118346E+38"},
      {kSmallestReal, " 2.9387358771E-39"},
      {RealOfImage(kSignBit | kSmallestReal.image), "-2.9387358771E-39"},
      // 1.0000000000|4|911...: the twelfth digit alone decides, not a
      // rounding to twelve digits first.
      {FromDouble(1 + 27 * P(-39)), " 1.0000000000E+00"},
      // 9.99999999998...: the carry runs out of the first digit.
      {FromDouble(10 - P(-36)), " 1.0000000000E+01"},
      {FromDouble(-(10 - P(-36))), "-1.0000000000E+01"},
      // Worked out apart with exact rationals: whole numbers of twelve
      // digits ending in 5 and 4, the neighbours of 10^12, and values of
      // every size down to those with hundreds of digits.
      {RealOfImage(0x5468D4A50FFB), " 1.0000000000E+12"},
      {RealOfImage(0x5468D4A50FFA), " 9.9999999999E+11"},
      {RealOfImage(0x5468D4A51001), " 1.0000000000E+12"},
      {RealOfImage(0x5468D4A50FFF), " 1.0000000000E+12"},
      {RealOfImage(0x18000000000), " 1.1754943508E-38"},
      {RealOfImage(0x7FFFFFFFFFFE), " 1.7014118346E+38"},
      {RealOfImage(0xE8000003039), " 7.8886092294E-31"},
      {RealOfImage(0xE47FFFFFFFFF), "-4.7223664829E+21"},
      {RealOfImage(0x4D3C2B1A0908), " 4.9327208141E+07"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.value), c.text);
}

}  // namespace
}  // namespace halving
