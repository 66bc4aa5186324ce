// Differential tests against an independent, correctly rounding oracle.

#include "tests/common/oracle.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "common/real.h"
#include "console/number_reading.h"
#include "console/number_writing.h"
#include "tests/common/real_generator.h"
#include "tests/common/rounded_matcher.h"

namespace halving {
namespace {

std::string Text(Real x) {
  const auto text = FormatScientific(x);
  return {text.data(), text.size()};
}

TEST(RealTest, AgreesWithTheOracleOnRandomOperands) {
  constexpr int kPairs = 150000;
  Oracle oracle;
  RealGenerator generator(20261220);
  int failures = 0;
  for (int i = 0; i < kPairs && failures < 10; ++i) {
    const Real x = generator.Next();
    const Real y = generator.Near(x);
    const struct {
      const char* name;
      Rounded expected, actual;
    } results[] = {
        {"+", oracle.Add(x, y), Sum(x, y)},
        {"-", oracle.Subtract(x, y), Difference(x, y)},
        {"*", oracle.Multiply(x, y), Product(x, y)},
        {"/", oracle.Divide(x, y), Quotient(x, y)},
    };
    for (const auto& r : results) {
      const testing::AssertionResult same = SameRounded(r.expected, r.actual);
      if (!same) ++failures;
      EXPECT_TRUE(same) << std::hexfloat << ToDouble(x) << " " << r.name << " "
                        << ToDouble(y);
    }
  }
}

// A token and the same number in the oracle's syntax.
struct Spelling {
  std::string token, oracle;
};

Spelling RandomSpelling(std::mt19937_64& random) {
  const auto pick = [&](int n) {
    return static_cast<int>(random() % static_cast<unsigned>(n));
  };
  std::string digits;
  const int length = 1 + pick(40);
  for (int i = 0; i < length; ++i) digits += static_cast<char>('0' + pick(10));
  const int point = pick(length + 2) - 1;  // -1: no point
  std::string mantissa = digits;
  int scale = 0;
  if (point >= 0) {
    mantissa.insert(static_cast<std::size_t>(point), ".");
    scale = length - point;
  }
  const std::string sign = pick(3) == 0 ? "-" : pick(2) == 0 ? "+" : "";
  const int exponent = pick(120) - 70;
  std::string token = sign + mantissa;
  if (exponent != 0 || pick(2) == 0) {
    token += pick(2) == 0 ? "E" : "e";
    const int magnitude = std::abs(exponent);
    token += exponent < 0 ? "-" : pick(2) == 0 ? "+" : "";
    const std::string zeros(static_cast<std::size_t>(pick(3)), '0');
    if (pick(3) == 0) {
      char hex[16];
      std::snprintf(hex, sizeof hex, pick(2) == 0 ? "%x" : "%X", magnitude);
      token += '$';
      token += zeros;
      token += hex;
    } else {
      token += zeros;
      token += std::to_string(magnitude);
    }
  }
  std::string oracle = sign == "-" ? "-" : "";
  oracle += digits;
  oracle += 'e';
  oracle += std::to_string(exponent - scale);
  return {token, oracle};
}

TEST(ParseRealTest, AgreesWithTheOracleOnRandomTokens) {
  Oracle oracle;
  std::mt19937_64 random(12);
  for (int i = 0; i < 100000; ++i) {
    const Spelling s = RandomSpelling(random);
    ASSERT_LE(s.token.size(), 64u);
    NumberSpans spans;
    ASSERT_TRUE(SplitNumber(s.token, spans)) << s.token;
    const Rounded expected = oracle.Read(s.oracle);
    const std::optional<Real> actual = ParseReal(s.token);
    ASSERT_EQ(expected.overflow, !actual.has_value()) << s.token;
    if (!expected.overflow) {
      ASSERT_EQ(expected.value, *actual) << s.token;
    }
  }
}

// The exact decimal digits of the midpoint above a positive Real, as
// digits * 10^exponent.
std::string MidpointDigits(Real x, int& exponent) {
  const std::uint64_t magnitude = PackedBits(x) & kMagnitudeMask;
  const int binary = static_cast<int>(magnitude >> 39) - kExponentBias - 40;
  mpz_t n;
  mpz_init_set_ui(n, ((magnitude & kFractionMask) | kHiddenBit) * 2 + 1);
  if (binary >= 0) {
    mpz_mul_2exp(n, n, static_cast<mp_bitcnt_t>(binary));
    exponent = 0;
  } else {
    mpz_t five;
    mpz_init(five);
    mpz_ui_pow_ui(five, 5, static_cast<unsigned long>(-binary));
    mpz_mul(n, n, five);
    mpz_clear(five);
    exponent = binary;
  }
  char* text = mpz_get_str(nullptr, 10, n);
  std::string digits(text);
  free(text);
  mpz_clear(n);
  return digits;
}

TEST(ParseRealTest, DecidesMidpointsExactly) {
  std::mt19937_64 random(3);
  Oracle oracle;
  int tested = 0;
  while (tested < 20000) {
    const std::uint64_t exponent =
        100 + random() % 69;  // midpoints below 2^40: their digits end in 5
    const std::uint64_t lower_bits =
        exponent << 39 | (random() & kFractionMask);
    if (((lower_bits + 1) >> 39) > 255) continue;
    const Real lower = FromPackedBits(lower_bits);
    const Real upper = FromPackedBits(lower_bits + 1);
    int decimal_exponent;
    const std::string mid = MidpointDigits(lower, decimal_exponent);
    if (mid.size() + 8 > 64) continue;
    ++tested;
    const std::string e = "E" + std::to_string(decimal_exponent);
    const std::string e_less = "E" + std::to_string(decimal_exponent - 1);
    std::string below = mid;
    below.back() = static_cast<char>(below.back() - 1);  // ends in 5
    const Real even = (lower_bits & 1) == 0 ? lower : upper;
    const struct {
      std::string token;
      Real expected;
    } cases[] = {
        {mid + e, even},
        {mid + "1" + e_less, upper},
        {below + "9" + e_less, lower},
    };
    for (const auto& c : cases) {
      const std::optional<Real> value = ParseReal(c.token);
      ASSERT_TRUE(value.has_value()) << c.token;
      ASSERT_EQ(*value, c.expected) << c.token;
      const std::string oracle_text = c.token.substr(0, c.token.find('E')) +
                                      "e" +
                                      c.token.substr(c.token.find('E') + 1);
      ASSERT_EQ(oracle.Read(oracle_text).value, c.expected) << c.token;
    }
  }
}

// The oracle's twelve cut digits with the same rounding rule applied.
std::string Expected(Oracle& oracle, Real x) {
  if (x == Real{}) return " 0.0000000000E+00";
  long exponent;
  const std::string twelve = oracle.TwelveDigits(x, exponent);
  long long eleven = std::stoll(twelve.substr(0, 11));
  if (twelve[11] >= '5') ++eleven;
  if (eleven == 100000000000) {
    eleven = 10000000000;
    ++exponent;
  }
  const std::string digits = std::to_string(eleven);
  char text[32];
  std::snprintf(text, sizeof text, "%c%c.%sE%c%02ld",
                ToDouble(x) < 0 ? '-' : ' ', digits[0],
                digits.substr(1).c_str(), exponent < 0 ? '-' : '+',
                std::labs(exponent));
  return text;
}

TEST(FormatScientificTest, AgreesWithTheOracleOnRandomReals) {
  Oracle oracle;
  std::mt19937_64 random(5);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t exponent = 1 + random() % 255;
    const Real x = FromPackedBits((random() & kSignBit) | exponent << 39 |
                                  (random() & kFractionMask));
    ASSERT_EQ(Text(x), Expected(oracle, x)) << std::hexfloat << ToDouble(x);
  }
}

}  // namespace
}  // namespace halving
