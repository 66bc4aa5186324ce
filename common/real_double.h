#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/bit_cast.h"
#include "common/real_exact.h"
#include "common/real_format.h"

namespace halving {

// The carrier of a Real on floating-point hardware: the double of the same
// value, so that arithmetic runs on the hardware. The double result of one
// operation on two Reals, rounded from 53 to 40 bits, is the correctly
// rounded result, except where it lies exactly half-way between two Reals
// (then the exact result may lie on either side) or outside the range.
// Those rare cases are decided apart, by the exact integer arithmetic. This
// needs IEEE double, rounding to nearest, evaluated in double (no x87) and
// never contracted into fused multiply-adds: the build sets
// -ffp-contract=off, and never -ffast-math.
static_assert(std::numeric_limits<double>::is_iec559);
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be done in double");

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
  return BitCast<double>((BitCast<std::uint64_t>(d) + 0x1000) &
                         ~std::uint64_t{0x1FFF});
}
inline double RoundTo40BitsEven(double d) {
  const auto bits = BitCast<std::uint64_t>(d);
  return BitCast<double>(((bits + 0x1000) & ~std::uint64_t{0x1FFF}) &
                         ((bits + 0x0FFF) | ~std::uint64_t{0x2000}));
}
inline double WithExponentIncreased(double d) {
  return BitCast<double>(BitCast<std::uint64_t>(d) + (std::uint64_t{1} << 52));
}
#endif

// The checks on a double's 32-bit words, written once for a single word
// (std::uint32_t, where a comparison gives a bool) and for the words of a
// vector register (see real_pair.h, where it gives all ones or 0 in each
// lane): the low word holds the bits below a Real's last one, the top word
// of the magnitude its exponent and leading fraction bits.

// The low word of a double.
constexpr std::uint32_t LowWord(double d) {
  return static_cast<std::uint32_t>(BitCast<std::uint64_t>(d));
}

// The top 32 bits of the magnitude of `d`: shifting right by 31 moves the
// sign out of the low word. Doubles in order of magnitude keep this order.
constexpr std::uint32_t TopOfMagnitude(double d) {
  return static_cast<std::uint32_t>(BitCast<std::uint64_t>(d) >> 31);
}

// Whether the double lies exactly half-way between two Reals, from its low
// word.
template <typename Word>
constexpr auto HalfWay(Word low) {
  return ((low + 0x1000) & 0x1FFF) == 0;
}

// Whether the double may lie outside the range of Reals, to be decided
// exactly, from the leading bits of its magnitude moved up by one place
// (`top`, as many as a Lane holds, so that the exponent leads): zero (so
// that a zero result is always +0), and everything whose leading bits are
// not those of a magnitude at least the smallest Real and below the
// largest, so that the edges are decided exactly too.
template <typename Lane, typename Word>
constexpr auto ZeroOrOutOfRange(Word top) {
  constexpr int kShift = 64 - 8 * static_cast<int>(sizeof(Lane));
  constexpr auto kLow =
      static_cast<Lane>((WordOf(kSmallestReal) << 1) >> kShift);
  constexpr auto kHigh =
      static_cast<Lane>((WordOf(kLargestReal) << 1) >> kShift);
  return top - kLow >= kHigh - kLow;
}

inline bool HalfWay(double d) { return HalfWay(LowWord(d)); }
// On the whole word, where a 64-bit comparison costs no more.
inline bool ZeroOrOutOfRange(double d) {
  return ZeroOrOutOfRange<std::uint64_t>(BitCast<std::uint64_t>(d) << 1);
}

// Zero over zero, a NaN, counts as too large, as every quotient by zero.
inline Rounded InRange(double r) {
  const double magnitude = std::fabs(r);
  if (magnitude < kSmallestReal.value) return {Real{}, false};
  if (!(magnitude <= kLargestReal.value)) return {Real{}, true};
  return {Real{r}, false};
}

// The low 13 bits of `d` moved by half of them, bits 0 and 1 left out: 0
// on a midpoint between two Reals and just above it, at least 4 elsewhere.
inline std::uint32_t NearMidpointBits(double d) {
  return (LowWord(d) + 0x1000) & 0x1FFC;
}

// A sum is rounded with ties to even: right wherever the double sum is
// exact, and wherever it lies off a midpoint, exact or not (rounding to 53
// bits never crosses a midpoint, which is a double itself). So the rare way
// is only for inexact sums on a midpoint, and for zero and the edges of the
// range, and there the exact integer arithmetic decides.
//
// An exact double sum d gives each operand back: d - x is y and d - y is x.
// Of an inexact one, d minus the operand of the larger exponent is exact
// (as in Fast2Sum) and so differs from the other operand. `inexact` holds
// the two tests as its low two bits.
//
// Half-way sums are common among operands of nearby magnitude and inexact
// ones among operands far apart, so neither alone may decide a branch: one
// comparison of the inexact lanes (0 to 3) with the low bits, which are 0 on
// a midpoint and at least 4 elsewhere, decides both. (Bits 0 and 1 are left
// out of the test, so that the few sums just above a midpoint take the rare
// way too.)
inline bool SumNeedsExactArithmetic(double d, unsigned inexact) {
  return ZeroOrOutOfRange(d) || inexact > NearMidpointBits(d);
}

#if defined(__SSE2__)
// Both tests at once, in one vector operation on x and y side by side. The
// rare way takes the operands back from that register, hidden from the
// compiler, so that it keeps no copy of x and y for it.
inline Rounded FinishSum(double x, double y) {
  const __m128d vx = VectorOf(x), vy = VectorOf(y);
  const __m128d sum = _mm_add_sd(vx, vy);
  __m128d xy = _mm_unpacklo_pd(vx, vy);
  const __m128d yx =
      Double(_mm_shuffle_epi32(Bits(xy), _MM_SHUFFLE(1, 0, 3, 2)));
  const __m128d dd =
      Double(_mm_shuffle_epi32(Bits(sum), _MM_SHUFFLE(1, 0, 1, 0)));
  const auto inexact = static_cast<unsigned>(
      _mm_movemask_pd(_mm_cmpneq_pd(_mm_sub_pd(dd, xy), yx)));
  if (SumNeedsExactArithmetic(_mm_cvtsd_f64(sum), inexact)) [[unlikely]] {
#if !defined(__clang__)
    asm("" : "+x"(xy));
#endif
    return exact::Sum(Real{_mm_cvtsd_f64(xy)},
                      Real{_mm_cvtsd_f64(_mm_unpackhi_pd(xy, xy))});
  }
  return {Real{LowLane(RoundedEven(Bits(sum)))}, false};
}
#else
inline Rounded FinishSum(double x, double y) {
  const double d = x + y;
  const unsigned inexact = (d - x != y ? 1u : 0u) | (d - y != x ? 2u : 0u);
  if (SumNeedsExactArithmetic(d, inexact)) [[unlikely]] {
    return exact::Sum(Real{x}, Real{y});
  }
  return {Real{RoundTo40BitsEven(d)}, false};
}
#endif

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
  if (ZeroOrOutOfRange(d) || HalfWay(d)) [[unlikely]] {
    return Decide(d, r, exact, x, y);
  }
  return {Real{r}, false};
}

}  // namespace real_internal

inline Real Abs(Real x) { return Real{std::fabs(x.value)}; }

// 0 - x: +0 stays +0.
constexpr Real operator-(Real x) { return Real{0.0 - x.value}; }

// Each operation rounded once, reporting an overflow; the operators that
// stop the run are in real.h.
inline Rounded Sum(Real x, Real y) {
  return real_internal::FinishSum(x.value, y.value);
}
inline Rounded Difference(Real x, Real y) {
  return real_internal::FinishSum(x.value, -y.value);
}
inline Rounded Product(Real x, Real y) {
  return real_internal::Finish(x.value * y.value, exact::Product, x, y);
}
inline Rounded Quotient(Real x, Real y) {
  return real_internal::Finish(x.value / y.value, exact::Quotient, x, y);
}

// x * 2, which the objective asks for: exact, and a Real again unless it
// lies above the range, so there is nothing to round. Away from zero and the
// top of the range it is one more in the exponent field, a one-cycle
// integer addition where a multiplication would take several.
inline Rounded Twice(Real x) {
  const double d = real_internal::WithExponentIncreased(x.value);
  if (real_internal::ZeroOrOutOfRange(d)) [[unlikely]] {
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

// The Real nearest `d`, for a double within the range of Reals and off the
// midpoints between them, where rounding with ties either way is the same.
inline Real RoundedOffMidpoint(double d) {
  return Real{real_internal::RoundTo40Bits(d)};
}

}  // namespace halving
