#include "console/number_writing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "search/search.h"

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

// The 64-bit path against the exact big-integer one: random Reals of every
// exponent, and Reals next to powers of ten and to the rounding edge of
// the eleventh digit, where the twelve digits are hardest to settle.
TEST(FormatScientificTest, FastPathAgreesWithExactDigits) {
  std::mt19937_64 random(5);
  std::vector<Real> values;
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t exponent = 1 + random() % 255;
    values.push_back(FromPackedBits((random() & kSignBit) | exponent << 39 |
                                    (random() & kFractionMask)));
  }
  for (int e = -38; e <= 38; ++e) {
    for (const double edge : {1.0, 1.00000000005, 9.99999999995}) {
      const double value = edge * std::pow(10.0, e);
      if (value > ToDouble(kLargestReal) / 2 || value < 1e-38) continue;
      const Real near = FromDouble(value);
      const std::uint64_t bits = PackedBits(near);
      for (std::uint64_t step = 0; step < 5; ++step) {
        values.push_back(FromPackedBits(bits - 2 + step));
      }
    }
  }
  for (const Real x : values) {
    ASSERT_EQ(Text(x),
              std::string(FormatScientificExact(x).data(), kScientificLength))
        << ToDouble(x);
  }
}

// Whole numbers of 13 digits and more whose cut to twelve digits is exact:
// an odd factor times 5^a times 2^b, so divisible by 10^min(a, b). Their
// scaled form is an exact whole number, which a truncated tenth puts just
// below; each must still come out as the exact digits say, and with the
// 12th digit 5 or not.
TEST(FormatScientificTest, ExactWholeScaledValuesAgreeWithExactDigits) {
  std::vector<Real> values;
  for (std::uint64_t odd = 1; odd < 200; odd += 2) {
    std::uint64_t five = 1;
    for (int a = 0; a <= 17 && odd * five < (std::uint64_t{1} << 40);
         ++a, five *= 5) {
      for (int b = 0; b <= 90; ++b) {
        const double value = std::ldexp(static_cast<double>(odd * five), b);
        if (value >= 1e12 && value < 1e38) values.push_back(FromDouble(value));
      }
    }
  }
  ASSERT_GT(values.size(), 10000u);
  for (const Real x : values) {
    ASSERT_EQ(Text(x),
              std::string(FormatScientificExact(x).data(), kScientificLength))
        << ToDouble(x);
  }
}

}  // namespace
}  // namespace halving
