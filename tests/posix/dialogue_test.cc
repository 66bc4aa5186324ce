#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "tests/posix/program_runner.h"

namespace halving {
namespace {

const std::string kPrompts = "Enter a \nEnter b \nEnter Epsilon \n";
const std::string kTypicalResult =
    "Optimum point= -1.1547851563E+00\n"
    "Optimum function= -6.1584028217E+00\n"
    "Iteration steps=  1.1000000000E+01\n";

TEST(DialogueTest, TypicalRunByteForByte) {
  const Outcome outcome = RunProgram("-2\n0\n0.001\n");
  EXPECT_EQ(outcome.output, kPrompts + kTypicalResult);
  EXPECT_EQ(outcome.status, 0);
}

TEST(DialogueTest, InputsThatReadAsTheTypicalRun) {
  const std::string long_epsilon =
      "0.00100000000000000000000000000000000000000000000000000000000000"
      "000junk";
  const char* inputs[] = {
      "\n\n-2\n0\n0.001\n",                     // empty lines are passed over
      "  -2   junk\n \t \n0 and more\n.001\n",  // blanks and trailing text
      "-2\r\n0\r\n0.001\r\n",                   // CR LF line ends
      "-2\n0\n1E-3",                            // no final line end
      "-2\n0\n1e-$3\nx\n",                      // the final key is one byte
      "\x1a-2\n0\n0.001\n",                     // 0x1A is no end of input
  };
  for (const char* input : inputs) {
    const Outcome outcome = RunProgram(input);
    EXPECT_EQ(outcome.output, kPrompts + kTypicalResult) << input;
    EXPECT_EQ(outcome.status, 0) << input;
  }
  // Only the first 64 characters of a token count: the 64th still does.
  const Outcome long_token = RunProgram("-2\n0\n" + long_epsilon + "\n");
  EXPECT_EQ(long_token.output, kPrompts + kTypicalResult);
  const std::string minus_two = "-" + std::string(62, '0') + "2";
  const Outcome sixty_four = RunProgram(minus_two + "9\n0\n0.001\n");
  EXPECT_EQ(sixty_four.output, kPrompts + kTypicalResult);
}

TEST(DialogueTest, LinesFromAPipeHaveNoLengthLimit) {
  const std::string blanks(130, ' ');
  const struct {
    const char* what;
    std::string input;
  } cases[] = {
      {"blanks before the number", blanks + "-2\n0\n0.001\n5\n"},
      {"a number past the 126th character",
       std::string(124, ' ') + "-2.000\n0\n0.001\n"},
      {"a megabyte of blanks", std::string(1 << 20, '\t') + "-2\n0\n0.001\n"},
      {"a long rest of the line",
       "-2 " + std::string(1 << 20, 'x') + "\n0\n0.001\n"},
      {"CR alone ends a line", "-2\r0\r0.001\r"},
      {"CR LF is one line end", "\r\n-2\r\n\r\n0\r\n0.001\r\n"},
      {"LF CR is two", "-2\n\r0\n\r0.001\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunProgram(c.input);
    EXPECT_EQ(outcome.output, kPrompts + kTypicalResult) << c.what;
    EXPECT_EQ(outcome.status, 0) << c.what;
  }
  // Each answer ended by CR LF, fed one at a time: the LF belongs to the
  // line, so the program still waits for its final key after the results.
  RunningProgram program;
  program.Send("-2\r\n0\r\n0.001\r");
  ASSERT_EQ(program.ReadUntil(kTypicalResult), kPrompts + kTypicalResult);
  program.Send("\n");
  usleep(100000);
  int status;
  EXPECT_EQ(waitpid(program.pid(), &status, WNOHANG), 0);
  program.Send("x");
  EXPECT_EQ(program.Wait(), 0);
}

TEST(DialogueTest, FailedOutputEndsTheRunWith74) {
  const struct {
    const char* what;
    Output output;
    void (*sigpipe)(int);
    const char* reason;
  } cases[] = {
      {"a full disk", Output::kFull, SIG_DFL, "No space left on device"},
      {"output closed", Output::kClosed, SIG_DFL, "Bad file descriptor"},
      {"reader gone, SIGPIPE ignored", Output::kPipe, SIG_IGN, "Broken pipe"},
  };
  for (const auto& c : cases) {
    RunningProgram program(c.output, c.sigpipe);
    if (c.output == Output::kPipe) program.CloseOutput();
    program.Send("-2\n0\n0.001\n\n");
    program.CloseInput();
    EXPECT_EQ(program.Wait(), 74) << c.what;
    EXPECT_EQ(program.Errors(),
              std::string("interval-halving: write error: ") + c.reason + "\n")
        << c.what;
  }
  // As a filter does, it ends by SIGPIPE when that has its default action;
  // Windows has no such signal, and the write fails as above.
  RunningProgram program;
  program.CloseOutput();
  program.Send("-2\n0\n0.001\n\n");
  if (RunningProgram::WindowsBuild()) {
    EXPECT_EQ(program.Wait(), 74);
    EXPECT_EQ(program.Errors(), "interval-halving: write error: Broken pipe\n");
  } else {
    EXPECT_EQ(program.Wait(), 1000 + SIGPIPE);
    EXPECT_EQ(program.Errors(), "");
  }
}

TEST(DialogueTest, OtherResults) {
  constexpr const char* kStuckAfter40 =
      "Optimum point= -1.1547012329E+00\n"
      "Optimum function= -6.1584028714E+00\n"
      "Iteration steps=  4.0000000000E+01\n";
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
      // Tolerances the interval never gets below: it stops shrinking after
      // 40 halvings, where a rational model rounding each step to 40 bits
      // stops too.
      {"-2\n0\n0\n", kStuckAfter40},
      {"-2\n0\n-1\n", kStuckAfter40},
      {"-2\n0\n1E-39\n", kStuckAfter40},
      {"-2\n0\n-1E38\n", kStuckAfter40},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunProgram(c.input);
    EXPECT_EQ(outcome.output, kPrompts + c.results) << c.input;
    EXPECT_EQ(outcome.status, 0);
  }
}

// Whether `text` is exactly the run-time error line for `code`:
// "Runtime error NNN at SSSS:OOOO." and CR LF.
testing::AssertionResult IsErrorLine(const std::string& text, int code) {
  std::string prefix = "Runtime error ";
  prefix += std::to_string(code);
  prefix += " at ";
  bool ok = text.size() == prefix.size() + 12 &&
            text.compare(0, prefix.size(), prefix) == 0 &&
            text.compare(text.size() - 3, 3, ".\r\n") == 0 &&
            text[prefix.size() + 4] == ':';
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
    ASSERT_EQ(outcome.output.compare(0, before.size(), before), 0)
        << outcome.output;
    EXPECT_TRUE(IsErrorLine(outcome.output.substr(before.size()), 106));
  }
}

TEST(DialogueTest, OverflowStopsWith205AndNoResult) {
  const Outcome outcome = RunProgram("-1E13\n1E13\n1\n");
  EXPECT_EQ(outcome.status, 205);
  EXPECT_EQ(outcome.output.substr(0, kPrompts.size()), kPrompts);
  EXPECT_TRUE(IsErrorLine(outcome.output.substr(kPrompts.size()), 205));
}

// Every place that can fail has a location of its own, the same on every
// run: one input for each place, and each place's location differs from
// every other's.
TEST(DialogueTest, ErrorLocationNamesEachPlaceAndStays) {
  const struct {
    const char* place;
    const char* input;
    int code;
  } places[] = {
      {"reading a", "x\n", 106},
      {"reading b", "-2\nx\n", 106},
      {"reading Epsilon", "-2\n0\nx\n", 106},
      {"a + b", "1E38\n1E38\n1\n", 205},
      {"b - a in the loop test", "-1.7E38\n1.7E38\n1\n", 205},
      // The loop does not run (b - a is 0): the objective at the middle.
      {"x * x in the objective", "1E20\n1E20\n1\n", 205},
      {"u * 2 in the objective", "1E19\n1E19\n1\n", 205},
      {"v * x in the objective", "1E13\n1E13\n1\n", 205},
  };
  std::vector<std::string> locations;
  for (const auto& p : places) {
    const Outcome outcome = RunProgram(p.input);
    ASSERT_EQ(outcome.status, p.code) << p.place;
    const std::string location = outcome.output.substr(
        outcome.output.rfind(" at ") + 4, 9);  // SSSS:OOOO
    for (int i = 0; i < 2; ++i) {
      const std::string again = RunProgram(p.input).output;
      EXPECT_EQ(again.substr(again.rfind(" at ") + 4, 9), location) << p.place;
    }
    for (std::size_t i = 0; i < locations.size(); ++i) {
      EXPECT_NE(location, locations[i])
          << p.place << " and " << places[i].place << " share a location";
    }
    locations.push_back(location);
  }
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
    ASSERT_EQ(program.ReadUntil(expected), expected);
    program.Signal(SIGINT);
    EXPECT_EQ(program.Wait(), 255);
    EXPECT_EQ(program.ReadUntil(), expected + "^C\n");
  }
}

// A break that comes while the program is busy, not waiting, strikes right
// after the next write: here within the test's own process, where the
// moment can be chosen.
TEST(ConsoleDeathTest, BreakWhileBusyStrikesAfterTheNextWrite) {
  char path[] = "/tmp/console_output_XXXXXX";
  const int file = mkstemp(path);
  ASSERT_GE(file, 0);
  EXPECT_EXIT(
      {
        int keyboard[2];
        if (pipe(keyboard) != 0) _exit(1);
        dup2(keyboard[0], STDIN_FILENO);
        dup2(file, STDOUT_FILENO);
        // As the program is started by the other tests: a break ignored
        // from the start, as under a background job, stays ignored.
        signal(SIGINT, SIG_DFL);
        OpenConsole();
        raise(SIGINT);
        WriteText("Optimum point= -1.1547851563E+00\n");
        WriteText("Optimum function= -6.1584028217E+00\n");
        _exit(0);
      },
      testing::ExitedWithCode(255), "");
  char written[128] = {};
  const ssize_t n = pread(file, written, sizeof written - 1, 0);
  close(file);
  unlink(path);
  ASSERT_GT(n, 0);
  EXPECT_STREQ(written, "Optimum point= -1.1547851563E+00\n^C\n");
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
  EXPECT_EQ(waitpid(program.pid(), &status, WNOHANG), 0);
  program.Send("\n");
  EXPECT_EQ(program.Wait(), 0);
}

}  // namespace
}  // namespace halving
