// Arbitrary bytes as the 48-bit images of four Reals: each operation's
// hardware path is checked against the exact integer arithmetic, and each
// lane of the pair operations against the Real operation, bit for bit.

#include <cstddef>
#include <cstdint>

#include "common/real.h"
#include "common/real_pair.h"
#include "fuzz/check.h"
#include "tests/common/same_rounded.h"

namespace halving {
namespace {

Real RealAt(const std::uint8_t* bytes) {
  std::uint64_t packed = 0;
  for (int i = 0; i < 6; ++i) packed = packed << 8 | bytes[i];
  return FromPackedBits(packed);
}

template <typename PairOp>
void CheckPair(PairOp pair_op, Rounded first, Rounded second,
               const char* what) {
  bool stopped = false;
  const RealPair result = pair_op([&] { stopped = true; });
  Check(stopped == (first.overflow || second.overflow), what);
  if (stopped) return;
  Check(result.First() == first.value && result.Second() == second.value, what);
}

}  // namespace
}  // namespace halving

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace halving;
  if (size < 24) return 0;
  const Real x1 = RealAt(data), y1 = RealAt(data + 6);
  const Real x2 = RealAt(data + 12), y2 = RealAt(data + 18);
  const RealPair x = RealPair::Of(x1, x2), y = RealPair::Of(y1, y2);

  Check(SameRounding(Sum(x1, y1), exact::Sum(x1, y1)), "sum");
  Check(SameRounding(Difference(x1, y1), exact::Difference(x1, y1)),
        "difference");
  Check(SameRounding(Product(x1, y1), exact::Product(x1, y1)), "product");
  Check(SameRounding(Quotient(x1, y1), exact::Quotient(x1, y1)), "quotient");
  Check(SameRounding(Twice(x1), exact::Product(x1, FromDouble(2))), "twice");
  const Real whole = FromDouble(static_cast<double>(
      PackedBits(x1) >> (PackedBits(y1) % 48)));  // a whole number
  Check(SameRounding({Incremented(whole), false}, Sum(whole, FromDouble(1))),
        "increment");

  CheckPair([&](auto stop) { return Sum(x, y, stop); }, Sum(x1, y1),
            Sum(x2, y2), "pair sum");
  CheckPair([&](auto stop) { return Difference(x, y, stop); },
            Difference(x1, y1), Difference(x2, y2), "pair difference");
  CheckPair([&](auto stop) { return Product(x, y, stop); }, Product(x1, y1),
            Product(x2, y2), "pair product");
  CheckPair([&](auto stop) { return Twice(x, stop); }, Twice(x1), Twice(x2),
            "pair twice");
  return 0;
}
