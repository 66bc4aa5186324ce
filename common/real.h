#pragma once

#include <bit>
#include <cstdint>

#if !defined(HALVING_INTEGER_REAL)
#include <cfloat>
#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#endif

#include "common/stop.h"
#include "common/unsigned_wide.h"

namespace halving {

// The program's one number type. Its values are those of a 48-bit format:
// sign (bit 47), exponent (bits 46..39, bias 129, 0 meaning zero) and a
// 39-bit fraction with an implied leading 1 (bits 38..0); the value is
// (-1)^sign * 2^(exponent - 129) * (1 + fraction / 2^39). Zero is only ever
// +0.
//
// Every such value is a double (40 significant bits within its 53, and an
// exponent range well inside its own), and a Real is carried as that
// double, so that arithmetic runs on the hardware: the double result of one
// operation on two Reals, rounded from 53 to 40 bits, is the correctly
// rounded result, except where it lies exactly half-way between two Reals
// (then the exact result may lie on either side) or outside the range.
// Those rare cases are decided apart: a sum's by the exact error that
// TwoSum gives in double, the others by the exact integer arithmetic below.
// This needs IEEE double, rounding to nearest, evaluated in double (no x87) and
// never contracted into fused multiply-adds: the build sets -ffp-contract=off,
// and never -ffast-math.
//
// Where there is no such hardware (the 16-bit build for machines without a
// floating-point unit), HALVING_INTEGER_REAL carries a Real as its 48-bit
// image instead, and every operation is the exact integer arithmetic alone:
// the same results, bit for bit, without a floating-point instruction.
#if defined(HALVING_INTEGER_REAL)
struct Real {
  std::uint64_t packed = 0;
  friend constexpr bool operator==(Real x, Real y) = default;
};
#else
struct Real {
  double value = 0.0;
  // The same representation: for Reals, the same value.
  friend constexpr bool operator==(Real x, Real y) {
    return std::bit_cast<std::uint64_t>(x.value) ==
           std::bit_cast<std::uint64_t>(y.value);
  }
};

static_assert(std::numeric_limits<double>::is_iec559);
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be done in double");
#endif

inline constexpr int kFractionBits = 39;
inline constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;
inline constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 39;
inline constexpr std::uint64_t kSignBit = std::uint64_t{1} << 47;
inline constexpr std::uint64_t kMagnitudeMask = kSignBit - 1;
inline constexpr int kExponentBias = 129;
inline constexpr int kMaxExponent = 255;

// The 48-bit image of a Real, and the Real of an image (+0 for any image
// whose exponent is 0).
#if defined(HALVING_INTEGER_REAL)
constexpr std::uint64_t PackedBits(Real x) { return x.packed; }

constexpr Real FromPackedBits(std::uint64_t packed) {
  if (((packed >> kFractionBits) & 0xFF) == 0) return Real{};
  return Real{packed & (kSignBit | kMagnitudeMask)};
}
#else
// The double's 13 low fraction bits are always clear.
constexpr std::uint64_t PackedBits(Real x) {
  const auto bits = std::bit_cast<std::uint64_t>(x.value);
  if (x.value == 0) return 0;
  const std::uint64_t sign = (bits >> 63) << 47;
  const std::uint64_t exponent = ((bits >> 52) & 0x7FF) - 1023 + kExponentBias;
  return sign | exponent << kFractionBits |
         ((bits >> (52 - kFractionBits)) & kFractionMask);
}

constexpr Real FromPackedBits(std::uint64_t packed) {
  const std::uint64_t exponent = (packed >> kFractionBits) & 0xFF;
  if (exponent == 0) return Real{};
  const std::uint64_t sign = (packed & kSignBit) << 16;
  return Real{
      std::bit_cast<double>(sign | (exponent - kExponentBias + 1023) << 52 |
                            (packed & kFractionMask) << (52 - kFractionBits))};
}
#endif

inline constexpr Real kLargestReal = FromPackedBits(kMagnitudeMask);
inline constexpr Real kSmallestReal = FromPackedBits(std::uint64_t{1} << 39);

// The result of rounding: a value, or word that it lies above the range.
struct Rounded {
  Real value;
  bool overflow;
};

// The one rounding step that every operation ends in. `significand` holds
// the exact result with its leading 1 at bit 63 (any inexact remainder below
// bit 0 jammed into bit 0), scaled so that the value is
// significand / 2^63 * 2^(exponent - 129). Keeps 40 bits, rounding to
// nearest with ties to even on the guard bit (bit 23) and the sticky bits
// below it; then a result above the largest Real overflows and one below
// the smallest becomes +0.
constexpr Rounded RoundAndPack(bool negative, int exponent,
                               std::uint64_t significand) {
  constexpr int kDropped = 64 - 40;
  constexpr std::uint64_t kGuard = std::uint64_t{1} << (kDropped - 1);
  constexpr std::uint64_t kSticky = kGuard - 1;
  std::uint64_t kept = significand >> kDropped;
  const bool guard = (significand & kGuard) != 0;
  const bool sticky = (significand & kSticky) != 0;
  if (guard && (sticky || (kept & 1) != 0)) {
    ++kept;
    if (kept >> 40 != 0) {  // 1.11...1 rounded up to 10.00...0
      kept >>= 1;
      ++exponent;
    }
  }
  if (exponent > kMaxExponent) return {Real{}, true};
  if (exponent < 1) return {Real{}, false};
  return {FromPackedBits((negative ? kSignBit : 0) |
                         static_cast<std::uint64_t>(exponent) << kFractionBits |
                         (kept & kFractionMask)),
          false};
}

// The Real that RoundAndPack builds, from its rounded significand: `kept`
// holds 40 bits with the leading 1 at bit 39, or is 2^40 where rounding
// carried out of them, and the exponent, one more after such a carry, lies
// in [1, kMaxExponent]. Adding the significand with its leading 1 to the
// exponent less one makes the carry itself, without a branch.
constexpr Real FromKeptBits(bool negative, int exponent, std::uint64_t kept) {
#if defined(HALVING_INTEGER_REAL)
  return Real{
      (negative ? kSignBit : 0) |
      ((static_cast<std::uint64_t>(exponent - 1) << kFractionBits) + kept)};
#else
  constexpr int kDoubleBias = 1023;
  return Real{std::bit_cast<double>(
      static_cast<std::uint64_t>(negative) << 63 |
      ((static_cast<std::uint64_t>(exponent - kExponentBias + kDoubleBias - 1)
        << 52) +
       (kept << (52 - kFractionBits))))};
#endif
}

namespace real_internal {

// Products and quotients of significands need 128-bit integers.
using halving::UnsignedWide;

// Inlined into every operation, so that each stops the run from a place of
// its own (see StopWithOverflow).
[[gnu::always_inline]] constexpr Real Checked(Rounded rounded) {
  if (rounded.overflow) [[unlikely]] {
    StopWithOverflow();
  }
  return rounded.value;
}

constexpr int ExponentOf(std::uint64_t magnitude) {
  return static_cast<int>(magnitude >> kFractionBits);
}

constexpr std::uint64_t SignificandOf(std::uint64_t magnitude) {
  return (magnitude & kFractionMask) | kHiddenBit;
}

}  // namespace real_internal

// The same operations in exact integer arithmetic on the 48-bit images,
// each ending in RoundAndPack: where the hardware's result cannot decide,
// and the reference that the fast path is tested against.
namespace real_internal {

constexpr Rounded ExactSum(Real real_x, Real real_y) {
  std::uint64_t x = PackedBits(real_x), y = PackedBits(real_y);
  std::uint64_t mag_x = x & kMagnitudeMask;
  std::uint64_t mag_y = y & kMagnitudeMask;
  if (mag_x < mag_y) {
    const std::uint64_t mag = mag_x;
    mag_x = mag_y;
    mag_y = mag;
    const std::uint64_t value = x;
    x = y;
    y = value;
  }
  if (mag_y == 0) return {FromPackedBits(x), false};
  const int exponent = ExponentOf(mag_x);
  // Leading 1 at bit 62, leaving a bit above for the carry of a sum and 23
  // bits below, so that aligning by up to 23 places loses nothing and the
  // sticky bit jammed into bit 0 lies well below the guard bit.
  const std::uint64_t sig_x = SignificandOf(mag_x) << 23;
  std::uint64_t sig_y = SignificandOf(mag_y) << 23;
  const int shift = exponent - ExponentOf(mag_y);
  if (shift >= 63) {
    sig_y = 1;
  } else {
    const std::uint64_t lost = sig_y & ((std::uint64_t{1} << shift) - 1);
    sig_y = (sig_y >> shift) | (lost != 0 ? 1 : 0);
  }
  const bool same_sign = ((x ^ y) & kSignBit) == 0;
  const std::uint64_t sum = same_sign ? sig_x + sig_y : sig_x - sig_y;
  if (sum == 0) return {Real{}, false};  // exact cancellation gives +0
  const int leading_zeros = std::countl_zero(sum);
  return RoundAndPack((x & kSignBit) != 0, exponent + 1 - leading_zeros,
                      sum << leading_zeros);
}

// x plus the negated y (+0 stays +0).
constexpr Rounded ExactDifference(Real x, Real y) {
  const std::uint64_t packed = PackedBits(y);
  return ExactSum(x, FromPackedBits(packed == 0 ? 0 : packed ^ kSignBit));
}

constexpr Rounded ExactProduct(Real real_x, Real real_y) {
  const std::uint64_t x = PackedBits(real_x), y = PackedBits(real_y);
  const std::uint64_t mag_x = x & kMagnitudeMask;
  const std::uint64_t mag_y = y & kMagnitudeMask;
  if (mag_x == 0 || mag_y == 0) return {Real{}, false};
  // Two 40-bit significands give an 80-bit product with its leading 1 at
  // bit 78 or 79.
  const UnsignedWide product =
      static_cast<UnsignedWide>(SignificandOf(mag_x)) * SignificandOf(mag_y);
  const int top = static_cast<int>(product >> 79);
  const int shift = 15 + top;
  const std::uint64_t lost =
      static_cast<std::uint64_t>(product) & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t significand =
      static_cast<std::uint64_t>(product >> shift) | (lost != 0 ? 1 : 0);
  return RoundAndPack(
      ((x ^ y) & kSignBit) != 0,
      ExponentOf(mag_x) + ExponentOf(mag_y) - kExponentBias + top, significand);
}

// A quotient by zero counts as too large.
constexpr Rounded ExactQuotient(Real real_x, Real real_y) {
  const std::uint64_t x = PackedBits(real_x), y = PackedBits(real_y);
  const std::uint64_t mag_x = x & kMagnitudeMask;
  const std::uint64_t mag_y = y & kMagnitudeMask;
  if (mag_y == 0) return {Real{}, true};
  if (mag_x == 0) return {Real{}, false};
  // The quotient of the significands lies in (1/2, 2); scaled by 2^63 it
  // fills 63 or 64 bits.
  const UnsignedWide dividend = static_cast<UnsignedWide>(SignificandOf(mag_x))
                                << 63;
  const std::uint64_t divisor = SignificandOf(mag_y);
  const auto quotient = static_cast<std::uint64_t>(dividend / divisor);
  const bool inexact = static_cast<std::uint64_t>(dividend % divisor) != 0;
  const int top = static_cast<int>(quotient >> 63);
  const std::uint64_t significand = (quotient << (1 - top)) | (inexact ? 1 : 0);
  return RoundAndPack(
      ((x ^ y) & kSignBit) != 0,
      ExponentOf(mag_x) - ExponentOf(mag_y) + kExponentBias - 1 + top,
      significand);
}

}  // namespace real_internal

#if defined(HALVING_INTEGER_REAL)

namespace real_internal {

inline constexpr Real kOne =
    FromPackedBits(std::uint64_t{kExponentBias} << kFractionBits);

// Images of the same sign ordered by magnitude; the negative ones below +0
// and turned round.
constexpr std::int64_t OrderOf(Real x) {
  const auto magnitude = static_cast<std::int64_t>(x.packed & kMagnitudeMask);
  return (x.packed & kSignBit) != 0 ? -magnitude : magnitude;
}

}  // namespace real_internal

constexpr Real Abs(Real x) { return Real{x.packed & kMagnitudeMask}; }

// 0 - x: +0 stays +0.
constexpr Real operator-(Real x) {
  return x.packed == 0 ? x : Real{x.packed ^ kSignBit};
}

// Each operation rounded once, reporting an overflow, for tests; the
// operators that stop the run follow both forms of Real.
constexpr Rounded Sum(Real x, Real y) { return real_internal::ExactSum(x, y); }
constexpr Rounded Difference(Real x, Real y) {
  return real_internal::ExactDifference(x, y);
}
constexpr Rounded Product(Real x, Real y) {
  return real_internal::ExactProduct(x, y);
}
constexpr Rounded Quotient(Real x, Real y) {
  return real_internal::ExactQuotient(x, y);
}

// x * 2, which the objective asks for: exact, one more in the exponent
// field, unless that leaves the range.
constexpr Rounded Doubling(Real x) {
  const int exponent = real_internal::ExponentOf(x.packed & kMagnitudeMask);
  if (exponent == 0) return {x, false};
  if (exponent == kMaxExponent) return {Real{}, true};
  return {Real{x.packed + (std::uint64_t{1} << kFractionBits)}, false};
}

// k + 1 for a whole number k >= 0, as the search counts; it never leaves
// the range.
constexpr Real Incremented(Real k) { return Sum(k, real_internal::kOne).value; }

constexpr bool operator<(Real x, Real y) {
  return real_internal::OrderOf(x) < real_internal::OrderOf(y);
}
constexpr bool operator>(Real x, Real y) { return y < x; }

// For tests and constants only: the program itself computes no double here,
// and constants from FromDouble are worked out when compiling.
constexpr double ToDouble(Real x) {
  const std::uint64_t packed = x.packed;
  const std::uint64_t exponent = (packed >> kFractionBits) & 0xFF;
  if (exponent == 0) return 0.0;
  const std::uint64_t sign = (packed & kSignBit) << 16;
  return std::bit_cast<double>(sign | (exponent - kExponentBias + 1023) << 52 |
                               (packed & kFractionMask)
                                   << (52 - kFractionBits));
}

#else

namespace real_internal {

// The hardware's double result, rounded from 53 bits to 40 on its bit
// pattern, where adding half a unit carries into the exponent where it
// must: to nearest with ties away from zero, or with ties to even (the
// even way keeps bit 13 only where the value less a hair would carry into
// it too). Done in the vector registers that hold the double, on every
// lane, as a round trip through general registers would double the cost.
#if defined(__SSE2__)
// The register that holds `d`, as a vector. Nothing here depends on its
// upper half, but GCC would spend an instruction on clearing it for
// _mm_set_sd, on the critical path of every operation; clang leaves out
// what nothing reads (and rejects the empty asm).
inline __m128d VectorOf(double d) {
#if defined(__clang__)
  return _mm_set_sd(d);
#else
  __m128d v;
  asm("" : "=x"(v) : "0"(d));
  return v;
#endif
}
inline __m128i Bits(__m128d d) { return _mm_castpd_si128(d); }
inline __m128d Double(__m128i bits) { return _mm_castsi128_pd(bits); }
inline __m128i BitsOf(double d) { return Bits(VectorOf(d)); }
inline double LowLane(__m128i bits) { return _mm_cvtsd_f64(Double(bits)); }

inline __m128i RoundedHalfAway(__m128i bits) {
  return _mm_and_si128(_mm_add_epi64(bits, _mm_set1_epi64x(0x1000)),
                       _mm_set1_epi64x(~std::int64_t{0x1FFF}));
}
inline __m128i RoundedEven(__m128i bits) {
  const __m128i keep_bit_13 =
      _mm_or_si128(_mm_add_epi64(bits, _mm_set1_epi64x(0x0FFF)),
                   _mm_set1_epi64x(~std::int64_t{0x2000}));
  return _mm_and_si128(RoundedHalfAway(bits), keep_bit_13);
}
// Twice the value, for a normal double: one more in the exponent field.
inline __m128i ExponentIncreased(__m128i bits) {
  return _mm_add_epi64(bits, _mm_set1_epi64x(std::int64_t{1} << 52));
}

inline double RoundTo40Bits(double d) {
  return LowLane(RoundedHalfAway(BitsOf(d)));
}
inline double RoundTo40BitsEven(double d) {
  return LowLane(RoundedEven(BitsOf(d)));
}
inline double WithExponentIncreased(double d) {
  return LowLane(ExponentIncreased(BitsOf(d)));
}
#else
inline double RoundTo40Bits(double d) {
  return std::bit_cast<double>((std::bit_cast<std::uint64_t>(d) + 0x1000) &
                               ~std::uint64_t{0x1FFF});
}
inline double RoundTo40BitsEven(double d) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  return std::bit_cast<double>(((bits + 0x1000) & ~std::uint64_t{0x1FFF}) &
                               ((bits + 0x0FFF) | ~std::uint64_t{0x2000}));
}
inline double WithExponentIncreased(double d) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(d) +
                               (std::uint64_t{1} << 52));
}
#endif

// Tested on the low 32 bits, which keeps the test short.
inline bool HalfWay(double d) {
  const auto low = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(d));
  return ((low + 0x1000) & 0x1FFF) == 0;
}

// The top 32 bits of the magnitude of `d`: shifting right by 31 moves the
// sign out of the low word. Doubles in order of magnitude keep this order.
constexpr std::uint32_t TopOfMagnitude(double d) {
  return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(d) >> 31);
}

// Whether `d` may lie outside the range of Reals, to be decided exactly:
// zero (so that a zero result is always +0), and everything whose top bits
// are not those of a magnitude at least the smallest Real and below the
// largest, so that the edges are decided exactly too.
inline bool OutOfRange(double d) {
  constexpr std::uint32_t kLow = TopOfMagnitude(kSmallestReal.value);
  constexpr std::uint32_t kHigh = TopOfMagnitude(kLargestReal.value);
  return TopOfMagnitude(d) - kLow >= kHigh - kLow;
}

// A result rounded, once its double `d` is known to lie on the other side
// of the midpoint it sits on as `error` says (the exact result minus d), or
// on it when error is zero, where the tie goes to the even neighbour.
inline double RoundHalfWay(double d, double error) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  const bool up = error == 0 ? ((bits >> 13) & 1) != 0 : (error > 0) == (d > 0);
  return std::bit_cast<double>((up ? bits + 0x1000 : bits) &
                               ~std::uint64_t{0x1FFF});
}

// Zero over zero, a NaN, counts as too large, as every quotient by zero.
inline Rounded InRange(double r) {
  const double magnitude = std::fabs(r);
  if (magnitude < kSmallestReal.value) return {Real{}, false};
  if (!(magnitude <= kLargestReal.value)) return {Real{}, true};
  return {Real{r}, false};
}

// Whether the double sum `d` of x and y is inexact. An exact sum gives each
// operand back: d - x is y and d - y is x. Of an inexact one, d minus the
// operand of the larger exponent is exact (as in Fast2Sum) and so differs
// from the other operand. Both tests at once, in one vector operation: the
// lanes that differ as the low two bits.
inline unsigned SumInexactLanes(double d, double x, double y) {
#if defined(__SSE2__)
  const __m128d xy = _mm_unpacklo_pd(VectorOf(x), VectorOf(y));
  const __m128d yx =
      Double(_mm_shuffle_epi32(Bits(xy), _MM_SHUFFLE(1, 0, 3, 2)));
  const __m128d dd =
      Double(_mm_shuffle_epi32(BitsOf(d), _MM_SHUFFLE(1, 0, 1, 0)));
  return static_cast<unsigned>(
      _mm_movemask_pd(_mm_cmpneq_pd(_mm_sub_pd(dd, xy), yx)));
#else
  return (d - x != y ? 1u : 0u) | (d - y != x ? 2u : 0u);
#endif
}

// The low 13 bits of `d` moved by half of them, bits 0 and 1 left out: 0
// on a midpoint between two Reals and just above it, at least 4 elsewhere.
inline std::uint32_t NearMidpointBits(double d) {
  return (static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(d)) +
          0x1000) &
         0x1FFC;
}

// Whether `d`, the double sum of x and y, may lie half-way between two
// Reals and be inexact, so that only the exact error can say which way it
// rounds. Half-way sums are common among operands of nearby magnitude and
// inexact ones among operands far apart, so neither alone may decide a
// branch: one comparison of the inexact lanes (0 to 3) with the low bits,
// which are 0 on a midpoint and at least 4 elsewhere, decides both. (Bits 0
// and 1 are left out of the test, so that the few sums just above a
// midpoint take the rare way too.)
inline bool HalfWayInexact(double d, double x, double y) {
  return SumInexactLanes(d, x, y) > NearMidpointBits(d);
}

// The rare cases below are kept inline behind an unlikely branch: a call
// would make the compiler keep a chain's values in memory across it, a
// store and a load every operation.
//
// A sum is rounded with ties to even: right wherever the double sum is
// exact, and wherever it lies off a midpoint, exact or not (rounding to 53
// bits never crosses a midpoint, which is a double itself). So the rare way
// is only for inexact sums on a midpoint, where TwoSum's error (exact in
// double) settles the side, and for the edges of the range.
inline Rounded FinishSum(double x, double y) {
  const double d = x + y;
  const double r = RoundTo40BitsEven(d);
  if (OutOfRange(d) || HalfWayInexact(d, x, y)) [[unlikely]] {
    // HalfWay(d) from the bits just tested, which then need not be kept
    // apart from those of the test.
    if (NearMidpointBits(d) != 0 ||
        (std::bit_cast<std::uint64_t>(d) & 3) != 0) {
      return InRange(r);
    }
    const double y_part = d - x;
    const double error = (x - (d - y_part)) + (y - y_part);
    return InRange(RoundHalfWay(d, error));
  }
  return {Real{r}, false};
}

// Products and quotients are rarely half-way: the exact integer arithmetic
// decides those, and off a midpoint the rounding `r` is right and only the
// range remains: below it +0, above it an overflow.
[[gnu::always_inline]] inline Rounded Decide(double d, double r,
                                             Rounded (*exact)(Real, Real),
                                             Real x, Real y) {
  if (HalfWay(d)) return exact(x, y);
  return InRange(r);
}

inline Rounded Finish(double d, Rounded (*exact)(Real, Real), Real x, Real y) {
  const double r = RoundTo40Bits(d);
  if (OutOfRange(d) || HalfWay(d)) [[unlikely]] {
    return Decide(d, r, exact, x, y);
  }
  return {Real{r}, false};
}

}  // namespace real_internal

inline Real Abs(Real x) { return Real{std::fabs(x.value)}; }

// 0 - x: +0 stays +0.
constexpr Real operator-(Real x) { return Real{0.0 - x.value}; }

// Each operation rounded once, reporting an overflow, for tests; the
// operators that stop the run follow both forms of Real.
inline Rounded Sum(Real x, Real y) {
  return real_internal::FinishSum(x.value, y.value);
}
inline Rounded Difference(Real x, Real y) {
  return real_internal::FinishSum(x.value, -y.value);
}
inline Rounded Product(Real x, Real y) {
  return real_internal::Finish(x.value * y.value, real_internal::ExactProduct,
                               x, y);
}
inline Rounded Quotient(Real x, Real y) {
  return real_internal::Finish(x.value / y.value, real_internal::ExactQuotient,
                               x, y);
}

// x * 2, which the objective asks for: exact, and a Real again unless it
// lies above the range, so there is nothing to round. Away from zero and the
// top of the range it is one more in the exponent field, a one-cycle
// integer addition where a multiplication would take several.
inline Rounded Doubling(Real x) {
  const double d = real_internal::WithExponentIncreased(x.value);
  if (real_internal::OutOfRange(d)) [[unlikely]] {
    const double twice = x.value * 2;
    return {Real{twice}, std::fabs(twice) > kLargestReal.value};
  }
  return {Real{d}, false};
}

// k + 1 for a whole number k >= 0, as the search counts: the double sum is
// exact below 2^53 (and rounds to k above it, as the Real sum does), so
// rounding it with ties to even gives the Real sum, and it never leaves the
// range.
inline Real Incremented(Real k) {
  return Real{real_internal::RoundTo40BitsEven(k.value + 1)};
}

constexpr bool operator<(Real x, Real y) { return x.value < y.value; }
constexpr bool operator>(Real x, Real y) { return x.value > y.value; }

// Every Real is a double. FromDouble rounds a double that is not a Real
// already (used for constants and tests).
constexpr double ToDouble(Real x) { return x.value; }

#endif

// The same for both forms: each stops the run when a result overflows,
// inlined even unoptimized, so that each use has a location of its own.
[[gnu::always_inline]] inline Real operator+(Real x, Real y) {
  return real_internal::Checked(Sum(x, y));
}
[[gnu::always_inline]] inline Real operator-(Real x, Real y) {
  return real_internal::Checked(Difference(x, y));
}
[[gnu::always_inline]] inline Real operator*(Real x, Real y) {
  return real_internal::Checked(Product(x, y));
}
[[gnu::always_inline]] inline Real operator/(Real x, Real y) {
  return real_internal::Checked(Quotient(x, y));
}
[[gnu::always_inline]] inline Real Doubled(Real x) {
  return real_internal::Checked(Doubling(x));
}

constexpr Real FromDouble(double value) {
  constexpr int kDoubleBias = 1023;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  if (exponent == 0) return Real{};  // zero, or far below the Real range
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t significand = (fraction | std::uint64_t{1} << 52) << 11;
  return real_internal::Checked(RoundAndPack(
      (bits >> 63) != 0, exponent - kDoubleBias + kExponentBias, significand));
}

}  // namespace halving
