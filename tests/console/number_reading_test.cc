#include "console/number_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "tests/common/real_of_double.h"

namespace halving {
namespace {

double P(int power) { return std::ldexp(1.0, power); }

TEST(ParseRealTest, AcceptedForms) {
  const struct {
    const char* token;
    double value;
  } cases[] = {
      {"-2", -2},
      {"+7", 7},
      {".5", 0.5},
      {"5.", 5},
      {"-.25", -0.25},
      {"2e2", 200},
      {"2E+2", 200},
      {"25e-1", 2.5},
      {"1E$A", 1e10},
      {"1e-$a", 1e-10},
      {"1E$0000000000000000000000000000000000000000000000000000000000A", 1e10},
      {"1E000000000000000000000000000000000000000000000000000000000002", 100},
      {"0", 0},
      {"-0", 0},
      {".", 0},
      {"0E99999", 0},
      {"0E$FFFFFFFFFFFFFFFFFFFF", 0},
      {"1E-99999", 0},
      {"1E-4294967306", 0},  // exponents far beyond any int stay what they say
      {"1E-$FFFFFFFFFFFFFFFF", 0},
      {"1E-45", 0},
      {"00000000000000000000000000000000000000000000000000000000000000012", 12},
      {"0.0000000000000000000000000000000000000000000000000000000015E57", 1.5},
      // The largest Real, and the last decimal below the midpoint above it.
      {"1.701411834603144892267766311815217152E38", P(126) * (2 - P(-39))},
      {"170141183460391860479231967448702910463", P(126) * (2 - P(-39))},
      // Within half a unit of the smallest Real, and below it.
      {"2.938735877055718769921841343055614194546664E-39", P(-128)},
      {"2.9387358770E-39", 0},
  };
  for (const auto& c : cases) {
    const std::optional<Real> value = ParseReal(c.token);
    ASSERT_TRUE(value.has_value()) << c.token;
    EXPECT_EQ(*value, FromDouble(c.value)) << c.token;
  }
}

TEST(ParseRealTest, MalformedForms) {
  const char* cases[] = {
      "1,5",
      "1.5x",
      "1E",
      "-",
      "+",
      "",
      "E5",
      "e",
      "1E+",
      "1E-",
      "1E$",
      "1E$G",
      "1E$-1",
      "$A",
      "1e5.5",
      "--1",
      "+-1",
      "1.2.3",
      "0x10",
      "1 ",
      "1E39",
      "-1E39",
      "170141183460391860479231967448702910464",
      "9E$FFFF",
      "1E4294967306",
      "1E$10000000A",
      "1E1E1",
      "١",
  };
  for (const char* token : cases) {
    EXPECT_FALSE(ParseReal(token).has_value()) << token;
  }
}

// Runs of digits of every length up to the longest token, so that each
// place where a run can end within eight characters read at once is met:
// the spans are the runs on either side of the point, and a character just
// outside '0'..'9' right after a run makes a malformed token.
TEST(SplitNumberTest, DigitRunsOfEveryLength) {
  std::mt19937_64 random(11);
  const auto digit_run = [&](int length) {
    std::string run;
    for (int i = 0; i < length; ++i) {
      run += static_cast<char>('0' + random() % 10);
    }
    return run;
  };
  for (int whole = 0; whole <= 62; ++whole) {
    for (int fraction = 0; whole + 1 + fraction <= kMaxTokenLength;
         ++fraction) {
      const std::string a = digit_run(whole), b = digit_run(fraction);
      const std::string token = a + "." + b;
      NumberSpans spans;
      ASSERT_TRUE(SplitNumber(token, spans)) << token;
      EXPECT_EQ(std::string(spans.whole, spans.whole_end), a) << token;
      EXPECT_EQ(std::string(spans.fraction, spans.fraction_end), b) << token;
      EXPECT_EQ(spans.exponent, 0) << token;
      if (token.size() < kMaxTokenLength) {
        for (const char after : {'/', ':', '\x80', '\xB5'}) {
          for (const std::string& bad : {a + after + b, token + after}) {
            NumberSpans bad_spans;
            EXPECT_FALSE(SplitNumber(bad, bad_spans)) << bad;
            EXPECT_FALSE(ParseReal(bad).has_value()) << bad;
          }
        }
      }
    }
  }
}

// Tokens on either side of where 64-bit words stop holding the digits
// or the power of ten, and on and beside the midpoints between two Reals,
// with the images that exact rational arithmetic gives (worked out apart,
// in Python's fractions).
TEST(ParseRealTest, ExactImages) {
  constexpr std::uint64_t kOverflow = ~std::uint64_t{0};
  const struct {
    const char* token;
    std::uint64_t image;
  } cases[] = {
      {"9999999999999999999", 105599406900362},
      {"18446744073709551615", 106102872080384},
      {"18446744073709551617", 106102872080384},
      {"1e27", 120185190033396},
      {"3e27", 121062657056247},
      {"7e26", 119918736507486},
      {"1E-17", 39824944411191},
      {"1E-18", 38017220644498},
      {"123456789012345678e-17", 71047455052899},
      {"-0.1", 209786818579661},
      {"0.3", 69928939526554},
      {"1e-3", 65434135992205},
      {"2.5e-1", 69818988363776},
      // 1 + 2^-40, half-way: to even; and a hair above and below it.
      {"1.0000000000009094947017729282379150390625", 70918499991552},
      {"1.00000000000090949470177292823791503906251", 70918499991553},
      {"1.00000000000090949470177292823791503906249", 70918499991552},
      // 1 + 3 * 2^-40, half-way: up to even.
      {"1.0000000000027284841053187847137451171875", 70918499991554},
      {"3.4028236692093846346337460743176821145E38", kOverflow},
      {"1.7014118346046923173168730371588410572E38", kOverflow},
      {"5e-39", 935361047892},
      // 2^-129, and a hair below 2^-128 and below the largest value under
      // it: up to the smallest Real, and down to 0.
      {"1.4693679385278593849609206715278070972733E-39", 0},
      {"2.938735877055050578744318294144079060429876021460515004552E-39",
       549755813888},
      {"2.938735877053046005211749147409473658079512410051403606892E-39", 0},
      {"123456789012345678901234567890e-10", 105739220258027},
      {"0.000000000000000000012345678901234567", 34536705112408},
      {"1e38", 140284211581109},
  };
  for (const auto& c : cases) {
    const std::optional<Real> value = ParseReal(c.token);
    if (c.image == kOverflow) {
      EXPECT_FALSE(value.has_value()) << c.token;
      continue;
    }
    ASSERT_TRUE(value.has_value()) << c.token;
    EXPECT_EQ(value->image, c.image) << c.token;
  }
}

}  // namespace
}  // namespace halving
