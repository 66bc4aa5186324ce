// Differential tests against an independent, correctly rounding oracle.

#include "tests/common/oracle.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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

// The token reads as the oracle reads the same text, with a 0 before the
// digits for forms such as "." and "-.5" that the oracle does not take:
// the same Real, or nothing where the oracle overflows.
testing::AssertionResult ReadsAsTheOracle(Oracle& oracle,
                                          const std::string& token) {
  std::string text = token;
  text.insert(text[0] == '-' || text[0] == '+' ? 1 : 0, "0");
  const Rounded expected = oracle.Read(text);
  const std::optional<Real> read = ParseReal(token);
  if (read.has_value() == expected.overflow) {
    return testing::AssertionFailure()
           << token
           << (read ? " reads, but overflows in the oracle"
                    : " does not read, but is a Real in the oracle");
  }
  if (read && !(*read == expected.value)) {
    return testing::AssertionFailure()
           << token << " reads as " << ToDouble(*read) << ", the oracle "
           << ToDouble(expected.value);
  }
  return testing::AssertionSuccess();
}

// The point at every place of mantissas of every length (so on each side
// of the 19 digits that fill a word), after runs of leading zeros of every
// length, with digits beyond the 19th 0 or not.
TEST(ParseRealTest, AgreesWithTheOracleWherePointAndZerosFall) {
  Oracle oracle;
  std::mt19937_64 random(13);
  for (std::size_t length = 1; length < kMaxTokenLength; ++length) {
    for (std::size_t point = 0; point <= length; ++point) {
      for (std::size_t zeros = 0; zeros <= length; zeros += 1 + length / 8) {
        std::string digits(zeros, '0');
        while (digits.size() < length) {
          digits += static_cast<char>('0' + random() % 10);
        }
        if (random() % 2 != 0 && zeros + 19 < length) {
          digits.replace(zeros + 19, std::string::npos, length - zeros - 19,
                         '0');
        }
        const std::string token =
            digits.substr(0, point) + "." + digits.substr(point);
        for (const std::string& t :
             {token, point == length ? digits : token,
              token + "E-" + std::to_string(random() % 30)}) {
          if (t.size() > kMaxTokenLength) continue;
          EXPECT_TRUE(ReadsAsTheOracle(oracle, t));
        }
      }
    }
  }
}

// Every token of fewer than eight characters with an exponent of a sign
// and two digits, mantissas of up to three characters with or without a
// point and a sign: powers of ten inside and beyond 64-bit words,
// overflows and the bottom of the range among them.
TEST(ParseRealTest, ShortTokensWithExponentsAgreeWithTheOracle) {
  Oracle oracle;
  std::vector<std::string> mantissas;
  for (const char* form : {"d", "dd", "ddd", ".d", "d.", ".dd", "d.d", "dd.",
                           "-d", "+d", "-dd", "+dd", "-.d", "-d.", "."}) {
    std::vector<std::string> filled = {""};
    for (const char* c = form; *c != '\0'; ++c) {
      std::vector<std::string> longer;
      for (const std::string& start : filled) {
        if (*c != 'd') {
          longer.push_back(start + *c);
          continue;
        }
        for (char digit = '0'; digit <= '9'; ++digit) {
          longer.push_back(start + digit);
        }
      }
      filled = longer;
    }
    mantissas.insert(mantissas.end(), filled.begin(), filled.end());
  }
  for (const std::string& mantissa : mantissas) {
    for (int exponent = -99; exponent <= 99; ++exponent) {
      char text[16];
      std::snprintf(text, sizeof text, "%s%c%c%02d", mantissa.c_str(),
                    exponent % 2 != 0 ? 'e' : 'E', exponent < 0 ? '-' : '+',
                    std::abs(exponent));
      ASSERT_LT(std::strlen(text), 8u);
      ASSERT_TRUE(ReadsAsTheOracle(oracle, text));
    }
  }
}

// Midpoints between two Reals that 64-bit words hold exactly: (2k + 1) *
// 2^-places written as words times 10^-places, (2k + 1) * 2^places as
// whole numbers, and the words one above and below each.
TEST(ParseRealTest, WordsAgreeWithTheOracleAtMidpoints) {
  Oracle oracle;
  std::mt19937_64 random(17);
  std::vector<std::string> tokens;
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t odd =
        2 * (std::uint64_t{1} << 39 | (random() & kFractionMask)) + 1;
    const int places = 1 + static_cast<int>(random() % 5);  // 5^5 < 2^12
    std::uint64_t fraction_word = odd;
    for (int p = 0; p < places; ++p) fraction_word *= 5;
    const std::uint64_t whole_word = odd << (random() % 12);
    for (const std::uint64_t word :
         {fraction_word, fraction_word + 1, fraction_word - 1}) {
      tokens.push_back(std::to_string(word) + "E-" + std::to_string(places));
    }
    for (const std::uint64_t word :
         {whole_word, whole_word + 1, whole_word - 1}) {
      tokens.push_back((random() % 2 ? "-" : "") + std::to_string(word));
    }
  }
  for (const std::string& token : tokens) {
    ASSERT_TRUE(ReadsAsTheOracle(oracle, token));
  }
}

// The leading 16 to 21 digits of midpoints between two Reals of every
// exponent, and the words one above and below those of up to 19 digits,
// on either side of the digits that a 64-bit word holds.
TEST(ParseRealTest, LongWordsAgreeWithTheOracleNearMidpoints) {
  Oracle oracle;
  std::mt19937_64 random(23);
  std::vector<std::string> tokens;
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t lower_bits =
        std::uint64_t{2 + random() % 253} << 39 | (random() & kFractionMask);
    const double midpoint = ToDouble(RealOfImage(lower_bits)) / 2 +
                            ToDouble(RealOfImage(lower_bits + 1)) / 2;
    char text[64];
    std::snprintf(text, sizeof text, "%.25e", midpoint);
    const char* const e = std::strchr(text, 'e');
    const std::string digits =
        text[0] + std::string(static_cast<const char*>(text) + 2, e);
    const int exponent = std::atoi(e + 1);
    const std::string sign = random() % 2 ? "-" : "";
    for (int n = 16; n <= 21; ++n) {
      const std::string power = "E" + std::to_string(exponent - (n - 1));
      const std::string prefix = digits.substr(0, static_cast<std::size_t>(n));
      if (n > 19) {
        tokens.push_back(sign + prefix + power);
        continue;
      }
      const std::uint64_t word = std::stoull(prefix);
      for (const std::uint64_t near : {word - 1, word, word + 1}) {
        tokens.push_back(sign + std::to_string(near) + power);
      }
    }
  }
  for (const std::string& token : tokens) {
    ASSERT_TRUE(ReadsAsTheOracle(oracle, token));
  }
}

// Tokens of 1 to 19 digits around the smallest Real, from a quarter of it
// to eight times it, where the reading must tell the Reals, the midpoint
// below the smallest and zero apart.
TEST(ParseRealTest, SmallPowersAgreeWithTheOracleNearTheBottom) {
  Oracle oracle;
  std::mt19937_64 random(29);
  for (int i = 0; i < 40000; ++i) {
    const double value =
        std::ldexp(1.0 + static_cast<double>(random() % 1000000) / 1e6,
                   -130 + static_cast<int>(random() % 5));
    const int digits = 1 + static_cast<int>(random() % 19);
    char text[64];
    std::snprintf(text, sizeof text, "%.*E", digits - 1,
                  random() % 2 ? -value : value);
    ASSERT_TRUE(ReadsAsTheOracle(oracle, text));
  }
}

// The exact decimal digits of the midpoint above a positive Real, as
// digits * 10^exponent.
std::string MidpointDigits(Real x, int& exponent) {
  const std::uint64_t magnitude = x.image & kMagnitudeMask;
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
    const Real lower = RealOfImage(lower_bits);
    const Real upper = RealOfImage(lower_bits + 1);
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
    const Real x = RealOfImage((random() & kSignBit) | exponent << 39 |
                               (random() & kFractionMask));
    ASSERT_EQ(Text(x), Expected(oracle, x)) << std::hexfloat << ToDouble(x);
  }
}

// Reals next to powers of ten and to the rounding edge of the eleventh
// digit, where the twelve digits are hardest to settle.
TEST(FormatScientificTest, AgreesWithTheOracleNearEdges) {
  Oracle oracle;
  std::vector<Real> values;
  for (int e = -38; e <= 38; ++e) {
    for (const double edge : {1.0, 1.00000000005, 9.99999999995}) {
      const double value = edge * std::pow(10.0, e);
      if (value > ToDouble(kLargestReal) / 2 || value < 1e-38) continue;
      const Real near = FromDouble(value);
      const std::uint64_t bits = near.image;
      for (std::uint64_t step = 0; step < 5; ++step) {
        values.push_back(RealOfImage(bits - 2 + step));
      }
    }
  }
  for (const Real x : values) {
    ASSERT_EQ(Text(x), Expected(oracle, x)) << ToDouble(x);
  }
}

// Whole numbers of 13 digits and more whose cut to twelve digits is exact:
// an odd factor times 5^a times 2^b, so divisible by 10^min(a, b), with
// the 12th digit 5 or not.
TEST(FormatScientificTest, ExactWholeNumbersAgreeWithTheOracle) {
  Oracle oracle;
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
    ASSERT_EQ(Text(x), Expected(oracle, x)) << ToDouble(x);
  }
}

}  // namespace
}  // namespace halving
