/*
 * Turns the agreement of two roundings into a gtest result whose failure text gives both sides,
 * with the raw image beside the decimal value because to_string keeps six decimals and can print
 * different Reals alike.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/real.h"
#include "tests/common/real_of_double.h"
#include "tests/common/same_rounded.h"

namespace halving {

inline std::string Describe(Rounded r) {
  if (r.overflow) return "overflow";
  std::string text = std::to_string(ToDouble(r.value));
  text += " (bits ";
  text += std::to_string(r.value.image);
  text += ")";
  return text;
}

inline testing::AssertionResult SameRounded(Rounded expected, Rounded actual) {
  if (SameRounding(expected, actual)) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "expected " << Describe(expected) << ", got " << Describe(actual);
}

}  // namespace halving
