/*
 * Compares two rounded results for a gtest assertion and, when they differ, describes both in the
 * failure message.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/real.h"

namespace halving {

inline std::string Describe(Rounded r) {
  if (r.overflow) return "overflow";
  // std::to_string keeps six decimals, so 1e-9 prints as 0.000000; the bits tell such values
  // apart.
  std::string text = std::to_string(ToDouble(r.value));
  text += " (bits ";
  text += std::to_string(PackedBits(r.value));
  text += ")";
  return text;
}

// Two overflows match whatever their values hold.
inline testing::AssertionResult SameRounded(Rounded expected, Rounded actual) {
  // Real's == compares representations: -0 is not +0.
  if (expected.overflow == actual.overflow &&
      (expected.overflow || expected.value == actual.value)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "expected " << Describe(expected) << ", got " << Describe(actual);
}

}  // namespace halving
