/*
 * Runs the whole program as a child process, gives it input as a user would and compares its
 * output and exit status. RunProgram hands over all the input at once and yields the finished
 * outcome, which suits the tables of inputs. RunningProgram keeps the child alive between steps,
 * so that a test can answer one prompt, wait for the next text and then signal or probe the
 * process. The expected prompts and the typical result are shared constants, because many
 * different inputs must lead to the same bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/program_runner.h"

namespace halving {
namespace {

// The prompts stand back to back because input that isn't typed at a keyboard is not echoed
// between them.
const std::string kPrompts = "Enter a \nEnter b \nEnter Epsilon \n";
// The interval from -2 to 0 is 2 wide: ten halvings leave 0.00195, the eleventh leaves 0.00098,
// below the 0.001 asked for, hence 11 steps.
const std::string kTypicalResult =
    "Optimum point= -1.1547851563E+00\n"
    "Optimum function= -6.1584028217E+00\n"
    "Iteration steps=  1.1000000000E+01\n";

TEST(DialogueTest, TypicalRunByteForByte) {
  // The input holds no byte for the final key, so the end of input has to end that wait too, with
  // status 0.
  const Outcome outcome = RunProgram("-2\n0\n0.001\n");
  EXPECT_EQ(outcome.output, kPrompts + kTypicalResult);
  EXPECT_EQ(outcome.status, 0);
}

TEST(DialogueTest, InputsThatReadAsTheTypicalRun) {
  // The letters lie past the part of the token that counts. Were they read, the number would be
  // malformed and the run would stop with 106.
  const std::string long_epsilon =
      "0.00100000000000000000000000000000000000000000000000000000000000"
      "000junk";
  const char* inputs[] = {
      "\n\n-2\n0\n0.001\n",                     // empty lines are passed over
      "  -2   junk\n \t \n0 and more\n.001\n",  // blanks and trailing text
      "-2\r\n0\r\n0.001\r\n",                   // CR LF line ends
      "-2\n0\n1E-3",                            // no final line end
      "-2\n0\n1e-$3\nx\n",                      // the final key is one byte
  };
  for (const char* input : inputs) {
    const Outcome outcome = RunProgram(input);
    EXPECT_EQ(outcome.output, kPrompts + kTypicalResult) << input;
    EXPECT_EQ(outcome.status, 0) << input;
  }
  // Only the first 64 characters of a token count.
  const Outcome long_token = RunProgram("-2\n0\n" + long_epsilon + "\n");
  EXPECT_EQ(long_token.output, kPrompts + kTypicalResult);
  // Characters past the 126th of a line are dropped, as a terminal would
  // refuse them: this line reads as blank.
  const Outcome long_line =
      RunProgram(std::string(126, ' ') + "9\n-2\n0\n0.001\n");
  EXPECT_EQ(long_line.output, kPrompts + kTypicalResult);
}

// The step counts follow from the widths. A tolerance of 5 already exceeds the width 2, so the
// middle, -1, is printed after no step. For 0.01, 2 / 2^8 = 0.0078 is the first width below it.
// With the ends swapped, 2 and -2, the width counts as 4 and takes 12 steps to 0.00098.
TEST(DialogueTest, OtherResults) {
  const struct {
    const char* input;
    const char* results;
  } cases[] = {
      {"-2\n0\n5\n",
       "Optimum point= -1.0000000000E+00\n"
       "Optimum function= -6.0000000000E+00\n"
       "Iteration steps=  0.0000000000E+00\n"},
      {"0\n2\n0.01\n",
       "Optimum point=  3.9062500000E-03\n"
       "Optimum function=  3.1249880791E-02\n"
       "Iteration steps=  8.0000000000E+00\n"},
      {"2\n-2\n1e-3\n",
       "Optimum point= -1.1547851563E+00\n"
       "Optimum function= -6.1584028217E+00\n"
       "Iteration steps=  1.2000000000E+01\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunProgram(c.input);
    EXPECT_EQ(outcome.output, kPrompts + c.results) << c.input;
    EXPECT_EQ(outcome.status, 0);
  }
}

// 1E-39 is below the smallest Real and reads as 0, so no width gets below any of these tolerances.
// The run must still end normally and print a step count, whose value is left open here.
TEST(DialogueTest, UnendingTolerancesEnd) {
  for (const char* epsilon : {"0", "-1", "1E-39", "-1E38"}) {
    const Outcome outcome = RunProgram(std::string("-2\n0\n") + epsilon + "\n");
    EXPECT_EQ(outcome.status, 0) << epsilon;
    EXPECT_NE(outcome.output.find("Iteration steps= "), std::string::npos);
  }
}

// Whether `text` is exactly the run-time error line for `code`:
// "Runtime error NNN at SSSS:OOOO." and CR LF.
testing::AssertionResult IsErrorLine(const std::string& text, int code) {
  std::string prefix = "Runtime error ";
  prefix += std::to_string(code);
  prefix += " at ";
  // The 12 characters after the prefix are nine for SSSS:OOOO and three for the period, CR and LF.
  // The size is compared first, so the positions used after it exist.
  bool ok = text.size() == prefix.size() + 12 &&
            text.compare(0, prefix.size(), prefix) == 0 &&
            text.compare(text.size() - 3, 3, ".\r\n") == 0 &&
            text[prefix.size() + 4] == ':';
  // Index 4 is the colon, checked above; the other eight must be digits or capital A to F. Testing
  // ok in the condition keeps a text of the wrong size from being indexed.
  for (std::size_t i = 0; ok && i < 9; ++i) {
    const char c = text[prefix.size() + i];
    ok = i == 4 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
  }
  if (ok) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "not the line for " << code << ": " << text;
}

TEST(DialogueTest, MalformedNumberStopsWith106) {
  const struct {
    const char* input;
    const char* before;  // what stands before the error line
  } cases[] = {
      {"1,5\n", "Enter a \n"},
      {"1.5x\n", "Enter a \n"},
      {"1E\n", "Enter a \n"},
      {"-\n", "Enter a \n"},
      {"1E39\n", "Enter a \n"},
      {"-2\n1E39\n", "Enter a \nEnter b \n"},
      {"-2\n0\ne1\n", "Enter a \nEnter b \nEnter Epsilon \n"},
      {"", "Enter a \n"},        // input ends before a number
      {"  \n\n", "Enter a \n"},  // only blank lines, then the end
      {"-2\n0\n", "Enter a \nEnter b \nEnter Epsilon \n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunProgram(c.input);
    EXPECT_EQ(outcome.status, 106) << c.input;
    const std::string before = c.before;
    // This must stop the test on a mismatch, since substr below throws if the output is shorter
    // than the expected prompts.
    ASSERT_EQ(outcome.output.compare(0, before.size(), before), 0)
        << outcome.output;
    EXPECT_TRUE(IsErrorLine(outcome.output.substr(before.size()), 106));
  }
}

TEST(DialogueTest, OverflowStopsWith205AndNoResult) {
  // All three answers are valid numbers, so every prompt appears. The computation then fails: the
  // third power of 1E13 is 1E39, past the largest Real of about 1.7E38.
  const Outcome outcome = RunProgram("-1E13\n1E13\n1\n");
  EXPECT_EQ(outcome.status, 205);
  EXPECT_EQ(outcome.output.substr(0, kPrompts.size()), kPrompts);
  EXPECT_TRUE(IsErrorLine(outcome.output.substr(kPrompts.size()), 205));
}

TEST(DialogueTest, ErrorLocationNamesThePlaceAndStays) {
  // Takes the text from the last " at " to the end, so both halves of the location are compared.
  // Each call is a fresh run of the program.
  const auto location = [](const std::string& input) {
    const std::string output = RunProgram(input).output;
    return output.substr(output.rfind(" at "));
  };
  const std::string at_a = location("x\n");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(location("x\n"), at_a);
  EXPECT_NE(location("-2\nx\n"), at_a);
  EXPECT_NE(location("-2\n0\nx\n"), location("-2\nx\n"));
  EXPECT_NE(location("-1E13\n1E13\n1\n"), at_a);
}

TEST(DialogueTest, BreakSignalEndsTheRunWith255) {
  // At each wait: for a, for b, and for the final key.
  const char* answered[] = {"", "-2\n", "-2\n0\n0.001\n"};
  const char* shown[] = {"Enter a \n", "Enter a \nEnter b \n",
                         "Enter a \nEnter b \nEnter Epsilon \n"};
  for (int i = 0; i < 3; ++i) {
    RunningProgram program;
    program.Send(answered[i]);
    const std::string expected =
        i < 2 ? std::string(shown[i]) : kPrompts + kTypicalResult;
    // The signal is sent only once the expected text has arrived; sent earlier, it could strike
    // before the prompt or the results were written.
    ASSERT_EQ(program.ReadUntil(expected), expected);
    program.Signal(SIGINT);
    EXPECT_EQ(program.Wait(), 255);
    // The text returned starts at the beginning of the run, so what was read before stands in
    // front of the ^C.
    EXPECT_EQ(program.ReadUntil(), expected + "^C\n");
  }
}

TEST(DialogueTest, WaitsBlockWithoutEnding) {
  RunningProgram program;
  program.Send("-2\n");
  ASSERT_EQ(program.ReadUntil("Enter b \n"), "Enter a \nEnter b \n");
  program.Send("0\n0.001\n");
  ASSERT_EQ(program.ReadUntil(kTypicalResult), kPrompts + kTypicalResult);
  // Still waiting for the final key until it comes.
  usleep(100000);
  int status;
  // With WNOHANG, waitpid returns 0 while the child is still running and does not reap it, so Wait
  // can still collect its status afterwards.
  EXPECT_EQ(waitpid(program.pid(), &status, WNOHANG), 0);
  program.Send("\n");
  EXPECT_EQ(program.Wait(), 0);
}

}  // namespace
}  // namespace halving
