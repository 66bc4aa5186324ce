#include "console/dialogue.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "common/stop.h"
#include "console/console.h"
#include "console/number_reading.h"
#include "console/number_writing.h"
#include "search/search.h"

namespace halving {
namespace {

// Writes a text and a line break as one write.
void WriteLine(std::string_view first, std::string_view second = {}) {
  char line[64];
  std::memcpy(line, first.data(), first.size());
  if (!second.empty()) {
    std::memcpy(line + first.size(), second.data(), second.size());
  }
  line[first.size() + second.size()] = '\n';
  WriteText({line, first.size() + second.size() + 1});
}

// A malformed number is reported at the place that asked for it, so that
// the run-time error line tells the three prompts apart.
[[gnu::noinline]] Real AskReal(std::string_view prompt) {
  const void* caller = __builtin_return_address(0);
  WriteLine(prompt);
  InputLine token;
  // Blank lines are passed over without asking again.
  do {
    if (!ReadToken(token)) StopWithError(kErrorMalformedNumber, caller);
  } while (token.length == 0);
  const std::optional<Real> value = ParseReal(token.View());
  if (!value) StopWithError(kErrorMalformedNumber, caller);
  return *value;
}

void WriteResult(std::string_view label, Real value) {
  const auto text = FormatScientific(value);
  WriteLine(label, {text.data(), text.size()});
}

}  // namespace

void RunDialogue() {
  OpenConsole();
  const Real a = AskReal("Enter a ");
  const Real b = AskReal("Enter b ");
  const Real epsilon = AskReal("Enter Epsilon ");
  const SearchResult result = SearchMinimum(a, b, epsilon);
  WriteResult("Optimum point= ", result.OptimumPoint);
  WriteResult("Optimum function= ", result.OptimumValue);
  WriteResult("Iteration steps= ", result.IterationSteps);
  WaitForKey();
  EndProcess(0);
}

}  // namespace halving
