#pragma once

#include "common/real.h"

namespace halving {

struct SearchResult {
  Real OptimumPoint;
  Real OptimumValue;
  Real IterationSteps;  // a whole number
};

}  // namespace halving
