#pragma once

namespace halving {

// The program: asks for a, b and Epsilon, runs the search, writes the
// three results, waits for a key and ends the process with status 0.
[[noreturn]] void RunDialogue();

}  // namespace halving
