#pragma once

#include "common/real.h"
#include "common/search_result.h"

namespace halving {

// f(x) = 2x(4 - x^2), evaluated as ((4 - x*x) * 2) * x.
Real Objective(Real x);

// Narrows [a, b] by interval halving until it is no longer than `epsilon`,
// and reports the middle point of the last interval.
SearchResult SearchMinimum(Real a, Real b, Real epsilon);

}  // namespace halving
