// Arbitrary bytes as an input line: the token found in it is lexed against
// a grammar of its own and read, and the result checked against MPFR's
// correctly rounded value of the same number where MPFR is there. The
// first six bytes, taken as the image of a Real, also go through the
// 17-character form and back, which must land within half a unit of the
// eleventh digit, with the digits MPFR gives where it is there.

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console/number_reading.h"
#include "console/number_writing.h"
#include "console/stream_lines.h"
#include "fuzz/check.h"
#include "tests/common/real_of_double.h"

#ifdef HAVE_MPFR
#include "tests/common/oracle.h"
#endif

namespace halving {
namespace {

#ifdef HAVE_MPFR
// The token in MPFR's syntax, from the lexer's spans: the digits on both
// sides of the point, then the decimal exponent less the fraction's
// places. Only valid tokens get here.
std::string OracleText(const NumberSpans& number) {
  std::string text = number.negative ? "-0" : "0";
  text.append(number.whole, number.whole_end);
  text.append(number.fraction, number.fraction_end);
  text += 'e';
  text +=
      std::to_string(number.exponent - (number.fraction_end - number.fraction));
  return text;
}
#endif

// The token's form, checked by hand: a grammar of its own, apart from the
// lexer, so that the two must agree on what is malformed.
bool WellFormed(std::string_view t) {
  std::size_t i = 0;
  const auto digits = [&](bool hex) {
    const std::size_t start = i;
    while (i < t.size() &&
           (std::isdigit(static_cast<unsigned char>(t[i])) ||
            (hex && std::isxdigit(static_cast<unsigned char>(t[i]))))) {
      ++i;
    }
    return i - start;
  };
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const std::size_t whole = digits(false);
  bool point = false;
  if (i < t.size() && t[i] == '.') {
    point = true;
    ++i;
    digits(false);
  }
  if (whole == 0 && !point) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool hex = false;
    if (i < t.size() && t[i] == '$') {
      hex = true;
      ++i;
    }
    if (digits(hex) == 0) return false;
  }
  return i == t.size();
}

}  // namespace
}  // namespace halving

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace halving;
  const std::string line(reinterpret_cast<const char*>(data), size);
  const InputLine found = FindToken(line);
  const std::string_view token = found.View();
  Check(token.size() <= kMaxTokenLength, "token length");
  NumberSpans number;
  const bool lexed = SplitNumber(token, number);
  Check(lexed == WellFormed(token), "well-formed tokens lex");
  const std::optional<Real> read = ParseReal(token);
  Check(lexed || !read.has_value(), "ParseReal refuses what does not lex");
#ifdef HAVE_MPFR
  static Oracle oracle;
  if (lexed) {
    const Rounded expected = oracle.Read(OracleText(number));
    Check(read.has_value() != expected.overflow, "overflow as the oracle");
    Check(!read || *read == expected.value, "value as the oracle");
  }
#endif

  if (size >= 6) {
    std::uint64_t image = 0;
    for (int i = 0; i < 6; ++i) image = image << 8 | data[i];
    const Real x = RealOfImage(image);
    const auto text = FormatScientific(x);
    const std::optional<Real> back =
        ParseReal(FindToken({text.data(), text.size()}).View());
    Check(back.has_value(), "the written form reads back");
    const double value = ToDouble(x), read_back = ToDouble(*back);
    // Half a unit of the eleventh digit, and the rounding of the reading.
    const int exponent =
        (text[14] == '-' ? -1 : 1) * ((text[15] - '0') * 10 + (text[16] - '0'));
    const double half_unit = 0.5 * std::pow(10.0, exponent - 10);
    Check(std::fabs(read_back - value) <=
              half_unit * (1 + 1e-9) + std::fabs(value) * 1e-12,
          "read back within half a unit");
#ifdef HAVE_MPFR
    if (x.image != 0) {
      long decimal_exponent;
      const std::string twelve = oracle.TwelveDigits(x, decimal_exponent);
      // Where the twelfth digit does not round the eleventh up, the first
      // eleven and the exponent are written as the oracle cuts them.
      if (twelve[11] < '5') {
        Check(exponent == decimal_exponent, "exponent as the oracle");
        Check(std::string_view(text.data() + 1, 1) == twelve.substr(0, 1) &&
                  std::string_view(text.data() + 3, 10) == twelve.substr(1, 10),
              "digits as the oracle");
      }
    }
#endif
  }
  return 0;
}
