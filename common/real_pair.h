#pragma once

#include "common/real.h"

// The vector lanes hold Reals carried as doubles.
#if defined(__SSE2__) && !defined(HALVING_INTEGER_REAL)
#define HALVING_REAL_PAIR_SSE2
#endif

namespace halving {

// Two Reals side by side, for two independent calculations at once (the
// search evaluates its two quarter points together). With SSE2 both lanes
// share one vector register and each operation works on both; wherever
// either lane needs the rare way (half-way, inexact sum, the range), both
// are worked out by the Real operations themselves, so that every lane is
// bit for bit what a Real gives. Where a lane overflows, the operations call
// `stop`, which must end the run: the caller redoes its work one lane after
// the other, so that the run stops where it would have.

#if defined(HALVING_REAL_PAIR_SSE2)

struct RealPair {
  __m128d value;  // first in the low lane

  static RealPair Of(Real first, Real second) {
    return {_mm_unpacklo_pd(real_internal::VectorOf(first.value),
                            real_internal::VectorOf(second.value))};
  }
  Real First() const { return Real{_mm_cvtsd_f64(value)}; }
  Real Second() const {
    return Real{_mm_cvtsd_f64(_mm_unpackhi_pd(value, value))};
  }
};

#else

struct RealPair {
  Real first, second;

  static RealPair Of(Real first, Real second) { return {first, second}; }
  Real First() const { return first; }
  Real Second() const { return second; }
};

#endif

namespace real_internal {

template <typename Stop>
RealPair PairOf(Rounded first, Rounded second, Stop stop) {
  if (first.overflow || second.overflow) stop();
  return RealPair::Of(first.value, second.value);
}

#if defined(HALVING_REAL_PAIR_SSE2)

// Per lane, in the low 32 bits, the top of the magnitude (as
// TopOfMagnitude) offset by 2^31: SSE2 compares only signed 32-bit words,
// so both sides of a comparison are offset.
constexpr std::uint32_t kTopBias = std::uint32_t{1} << 31;
inline __m128i PairTops(__m128i bits) {
  return _mm_add_epi32(_mm_srli_epi64(bits, 31),
                       _mm_set1_epi32(static_cast<int>(kTopBias)));
}
// All ones where `tops` lies below the top of magnitude `kTop`.
template <std::uint32_t kTop>
inline __m128i PairBelow(__m128i tops) {
  return _mm_cmpgt_epi32(_mm_set1_epi32(static_cast<int>(kTop ^ kTopBias)),
                         tops);
}

// The 32-bit words of a vector register, for the checks that real_double.h
// writes for one word and for these.
typedef std::uint32_t LaneWords __attribute__((vector_size(16)));
inline LaneWords Words(__m128i bits) {
  return reinterpret_cast<LaneWords>(bits);
}
inline __m128i Mask(decltype(LaneWords{} == 0) mask) {
  return reinterpret_cast<__m128i>(mask);
}

// Per lane, all ones in the low 32 bits where the double lies within the
// range of Reals and off its edges.
inline __m128i PairInRange(__m128i bits) {
  return Mask(
      ~ZeroOrOutOfRange<std::uint32_t>(Words(_mm_srli_epi64(bits, 31))));
}

// Per lane, all ones in the low 32 bits where the low 13 bits are those of a
// midpoint.
inline __m128i PairHalfWay(__m128i bits) { return Mask(HalfWay(Words(bits))); }

// Whether both lanes' low 32 bits of `mask` are set.
inline bool BothLanes(__m128i mask) {
  return (_mm_movemask_ps(_mm_castsi128_ps(mask)) & 0b0101) == 0b0101;
}

#endif

}  // namespace real_internal

template <typename Stop>
[[gnu::always_inline]] inline RealPair Sum(RealPair x, RealPair y, Stop stop) {
  using namespace real_internal;
#if defined(HALVING_REAL_PAIR_SSE2)
  const __m128d d = _mm_add_pd(x.value, y.value);
  const __m128i bits = Bits(d);
  const __m128i exact =
      Bits(_mm_and_pd(_mm_cmpeq_pd(_mm_sub_pd(d, x.value), y.value),
                      _mm_cmpeq_pd(_mm_sub_pd(d, y.value), x.value)));
  // Off a midpoint the rounding is right, exact or not.
  const __m128i decided = _mm_andnot_si128(
      _mm_andnot_si128(exact, PairHalfWay(bits)), PairInRange(bits));
  if (!BothLanes(decided)) [[unlikely]] {
    return PairOf(halving::Sum(x.First(), y.First()),
                  halving::Sum(x.Second(), y.Second()), stop);
  }
  return {Double(RoundedEven(bits))};
#else
  return PairOf(halving::Sum(x.first, y.first),
                halving::Sum(x.second, y.second), stop);
#endif
}

// x - y, as Difference does it: x plus the negated y.
template <typename Stop>
[[gnu::always_inline]] inline RealPair Difference(RealPair x, RealPair y,
                                                  Stop stop) {
#if defined(HALVING_REAL_PAIR_SSE2)
  return Sum(x, RealPair{_mm_xor_pd(y.value, _mm_set1_pd(-0.0))}, stop);
#else
  return real_internal::PairOf(halving::Difference(x.first, y.first),
                               halving::Difference(x.second, y.second), stop);
#endif
}

template <typename Stop>
[[gnu::always_inline]] inline RealPair Product(RealPair x, RealPair y,
                                               Stop stop) {
  using namespace real_internal;
#if defined(HALVING_REAL_PAIR_SSE2)
  const __m128d d = _mm_mul_pd(x.value, y.value);
  const __m128i bits = Bits(d);
  const __m128i rounded = RoundedHalfAway(bits);
  // Off a midpoint, the rounded value tells the range: from 2^127 up it
  // overflows, below the smallest Real it is +0 (as is a zero product).
  const __m128i tops = PairTops(rounded);
  const __m128i decided = _mm_andnot_si128(
      PairHalfWay(bits), PairBelow<TopOfMagnitude(0x1p127)>(tops));
  if (!BothLanes(decided)) [[unlikely]] {
    return PairOf(halving::Product(x.First(), y.First()),
                  halving::Product(x.Second(), y.Second()), stop);
  }
  const __m128i below = PairBelow<TopOfMagnitude(kSmallestReal.value)>(tops);
  return {Double(_mm_andnot_si128(
      _mm_shuffle_epi32(below, _MM_SHUFFLE(2, 2, 0, 0)), rounded))};
#else
  return PairOf(halving::Product(x.first, y.first),
                halving::Product(x.second, y.second), stop);
#endif
}

template <typename Stop>
[[gnu::always_inline]] inline RealPair Twice(RealPair x, Stop stop) {
  using namespace real_internal;
#if defined(HALVING_REAL_PAIR_SSE2)
  const __m128i bits = ExponentIncreased(Bits(x.value));
  if (!BothLanes(PairInRange(bits))) [[unlikely]] {
    return PairOf(halving::Twice(x.First()), halving::Twice(x.Second()), stop);
  }
  return {Double(bits)};
#else
  return PairOf(halving::Twice(x.first), halving::Twice(x.second), stop);
#endif
}

}  // namespace halving
