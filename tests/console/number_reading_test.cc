#include "console/number_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/big_integer.h"
#include "console/powers_of_ten.h"

namespace halving {
namespace {

double P(int power) { return std::ldexp(1.0, power); }

// The token reads as the exact reading of its lexed form does: the same
// Real, or nothing where that overflows.
::testing::AssertionResult ReadsAsTheExactReading(const std::string& token) {
  NumberSpans spans;
  if (!SplitNumber(token, spans)) {
    return ::testing::AssertionFailure() << token << " does not lex";
  }
  const Rounded exact = ConvertDecimalExact(spans);
  const std::optional<Real> read = ParseReal(token);
  if (read.has_value() == exact.overflow) {
    return ::testing::AssertionFailure()
           << token
           << (read ? " reads, but overflows exactly"
                    : " does not read, but is a Real exactly");
  }
  if (read && !(*read == exact.value)) {
    return ::testing::AssertionFailure()
           << token << " reads as " << ToDouble(*read) << ", exactly "
           << ToDouble(exact.value);
  }
  return ::testing::AssertionSuccess();
}

TEST(FindTokenTest, TakesTheFirstRunOfNonBlanks) {
  const struct {
    std::string line, token;
  } cases[] = {
      {"-2", "-2"},        {"  -2   junk", "-2"},
      {"\t\r 7\x01", "7"}, {"", ""},
      {"   \t ", ""},      {std::string(70, '1'), std::string(64, '1')},
  };
  for (const auto& c : cases) EXPECT_EQ(FindToken(c.line), c.token) << c.line;
}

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

// ParseReal reads its leading digits while it lexes: against the exact
// reading of the lexed token, with the point at every place of mantissas of
// every length (so at each end of eight characters read at once, and on
// each side of the 19 digits that fill a word), after runs of leading
// zeros of every length, with digits beyond the 19th 0 or not.
TEST(ParseRealTest, AgreesWithTheExactReadingWherePointAndZerosFall) {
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
          EXPECT_TRUE(ReadsAsTheExactReading(t));
        }
      }
    }
  }
}

// Every token of fewer than eight characters with an exponent of a sign
// and two digits, mantissas of up to three characters with or without a
// point and a sign, against the exact reading: the short way reads those
// whose power lies from 10^-38 to 10^18 and leaves the rest, overflows and
// the bottom of the range among them, to the other ways.
TEST(ParseRealTest, ShortTokensWithExponentsAgreeWithTheExactReading) {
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
      ASSERT_TRUE(ReadsAsTheExactReading(text));
    }
  }
}

// The 64-bit path against the exact big-integer one, on tokens of every
// length and exponent, and on the exact decimal forms of midpoints between
// adjacent Reals (from the C library's exact printing of doubles) with
// tokens just above and below them, the range's edges among them.
TEST(ParseRealTest, FastPathAgreesWithExactConversion) {
  std::mt19937_64 random(9);
  std::vector<std::string> tokens;
  for (int i = 0; i < 100000; ++i) {
    std::string token = random() % 2 ? "-" : "";
    const int digits = 1 + static_cast<int>(random() % 40);
    for (int d = 0; d < digits; ++d) {
      token += static_cast<char>('0' + random() % 10);
    }
    token += "E" + std::to_string(static_cast<int>(random() % 100) - 60);
    tokens.push_back(token);
  }
  const auto midpoint_tokens = [&](std::uint64_t lower_bits) {
    const double lower = ToDouble(FromPackedBits(lower_bits));
    const double upper = ToDouble(FromPackedBits(lower_bits + 1));
    char text[128];
    std::snprintf(text, sizeof text, "%.60e", lower / 2 + upper / 2);
    std::string mantissa(text, std::strchr(text, 'e'));
    const std::string exponent = std::strchr(text, 'e');
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.size() + exponent.size() + 1 > kMaxTokenLength) return;
    std::string below = mantissa;
    below.back() = static_cast<char>(below.back() - 1);  // it ends in 5
    tokens.push_back(mantissa + exponent);
    tokens.push_back(mantissa + "1" + exponent);
    tokens.push_back(below + "9" + exponent);
  };
  for (int i = 0; i < 20000; ++i) {
    midpoint_tokens(std::uint64_t{100 + random() % 69} << 39 |
                    (random() & kFractionMask));
  }
  midpoint_tokens(PackedBits(kLargestReal) - 1);
  midpoint_tokens(PackedBits(kSmallestReal));
  for (const std::string& token : tokens) {
    ASSERT_TRUE(ReadsAsTheExactReading(token));
  }
  EXPECT_GT(tokens.size(), 140000u);
}

// Words below 2^53 with a power of ten of a few places are read in
// doubles, which cannot tell a midpoint between two Reals from values a
// little off it: midpoints (2k + 1) * 2^-places written as words
// times 10^-places, midpoints (2k + 1) * 2^places as whole numbers, and the
// words one above and below each, against the exact reading.
TEST(ParseRealTest, WordsWithExactPowersAgreeWithTheExactReadingAtMidpoints) {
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
    ASSERT_TRUE(ReadsAsTheExactReading(token));
  }
}

// Words of 16 to 19 digits are read in doubles, with room for the error
// of three roundings: the leading digits of midpoints between two Reals
// of every exponent, the words one above and below, and prefixes of 20 and
// 21 digits (whose last digits are cut), against the exact reading.
TEST(ParseRealTest, LongWordsAgreeWithTheExactReadingNearMidpoints) {
  std::mt19937_64 random(23);
  std::vector<std::string> tokens;
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t lower_bits =
        std::uint64_t{2 + random() % 253} << 39 | (random() & kFractionMask);
    const double midpoint = ToDouble(FromPackedBits(lower_bits)) / 2 +
                            ToDouble(FromPackedBits(lower_bits + 1)) / 2;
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
    ASSERT_TRUE(ReadsAsTheExactReading(token));
  }
}

// Words times powers from 10^-64 to 10^-39 are read in doubles too, where
// the double lies above 2^-127: tokens of 1 to 19 digits around the
// smallest Real, from a quarter of it to eight times it, where the reading
// must tell the Reals, the midpoint below the smallest and zero apart.
TEST(ParseRealTest, SmallPowersAgreeWithTheExactReadingNearTheBottom) {
  std::mt19937_64 random(29);
  for (int i = 0; i < 40000; ++i) {
    const double value =
        std::ldexp(1.0 + static_cast<double>(random() % 1000000) / 1e6,
                   -130 + static_cast<int>(random() % 5));
    const int digits = 1 + static_cast<int>(random() % 19);
    char text[64];
    std::snprintf(text, sizeof text, "%.*E", digits - 1,
                  random() % 2 ? -value : value);
    ASSERT_TRUE(ReadsAsTheExactReading(text));
  }
}

// Each power of ten lies where its table entry says, checked in exact
// big-integer arithmetic.
TEST(PowersOfTenTest, BoundTheExactPowers) {
  for (int e = kMinPowerOfTen; e <= kMaxPowerOfTen; ++e) {
    const PowerOfTen& ten = PowerOfTenFor(e);
    ASSERT_GE(ten.significand, std::uint64_t{1} << 63) << e;
    // 10^e * 2^(63 - exponent) within [significand, significand + slack],
    // scaled so that both sides are integers.
    BigInteger power = BigFromSmall(1), low = BigFromSmall(ten.significand),
               high = BigFromSmall(ten.significand);
    MultiplyAdd(high, 1, ten.slack);
    const int binary = 63 - ten.exponent;
    if (e >= 0) {
      MultiplyByPowerOfTen(power, e);
    } else {
      MultiplyByPowerOfTen(low, -e);
      MultiplyByPowerOfTen(high, -e);
    }
    if (binary >= 0) {
      ShiftLeft(power, binary);
    } else {
      ShiftLeft(low, -binary);
      ShiftLeft(high, -binary);
    }
    EXPECT_LE(Compare(low, power), 0) << e;
    EXPECT_GE(Compare(high, power), 0) << e;
    if (e >= 0 && e <= 27) {
      EXPECT_EQ(ten.slack, 0u) << e;  // exact
    }
  }
}

}  // namespace
}  // namespace halving
