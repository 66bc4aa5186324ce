#pragma once

#include "common/real.h"

namespace halving {

// Two roundings agree: both overflow, or both give the same Real. Real's ==
// compares representations, so -0 is not +0.
inline bool SameRounding(Rounded x, Rounded y) {
  return x.overflow == y.overflow && (x.overflow || x.value == y.value);
}

}  // namespace halving
