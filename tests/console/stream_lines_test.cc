#include "console/stream_lines.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace halving {
namespace {

struct Scanned {
  std::string token;
  std::size_t taken = 0;  // bytes up to and including the line end
  bool ended = false;
};

// Scans `input` as one line, handed over `chunk` bytes at a time.
Scanned Scan(const std::string& input, std::size_t chunk) {
  StreamLine line;
  StartStreamLine(line);
  Scanned scanned;
  const auto* data = reinterpret_cast<const unsigned char*>(input.data());
  while (scanned.taken < input.size() && !scanned.ended) {
    const std::size_t size = std::min(chunk, input.size() - scanned.taken);
    scanned.taken +=
        ScanStreamLine(line, data + scanned.taken, size, scanned.ended);
  }
  scanned.token = std::string(line.scan.token.View());
  return scanned;
}

// Runs of blanks of every kind and of lengths around the blocks the scan
// skips at once, each broken somewhere by another blank or ended by a line
// end or a token right where a block would begin or end.
TEST(StreamLinesTest, BlankRunsOfAnyLengthAndKind) {
  const char kOtherBlanks[] = {'\t',   '\0',   '\x01', '\x0b',
                               '\x0c', '\x0e', '\x1f'};
  const std::size_t kLengths[] = {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 200};
  const struct {
    const char* what;
    std::string after;  // what follows the blanks
    std::string token;
    std::size_t rest;  // bytes of `after` left after the line end
  } kEnds[] = {
      {"LF", "\n1", "", 1},
      {"CR", "\r1", "", 1},
      {"a token", "-2.5 \r\n", "-2.5", 1},
      {"a byte above 127", "\xa0z\n", "\xa0z", 0},
      {"a byte of 33", "!\n", "!", 0},
  };
  for (const char other : kOtherBlanks) {
    for (const std::size_t length : kLengths) {
      for (std::size_t at = 0; at <= length; at += length / 3 + 1) {
        std::string blanks(length, ' ');
        if (at < length) blanks[at] = other;
        for (const auto& end : kEnds) {
          const std::string input = blanks + end.after;
          for (const std::size_t chunk : {std::size_t{5}, input.size()}) {
            const Scanned scanned = Scan(input, chunk);
            const std::string what = std::string(end.what) + " after " +
                                     std::to_string(length) + " blanks, " +
                                     std::to_string(static_cast<int>(other)) +
                                     " at " + std::to_string(at);
            EXPECT_TRUE(scanned.ended) << what;
            EXPECT_EQ(scanned.token, end.token) << what;
            EXPECT_EQ(scanned.taken, input.size() - end.rest) << what;
          }
        }
      }
    }
  }
}

// The one rule for where the token is, as keyboard lines use it whole.
TEST(FindTokenTest, TakesTheFirstRunOfNonBlanks) {
  const struct {
    std::string line, token;
  } cases[] = {
      {"-2", "-2"},
      {"  -2   junk", "-2"},
      {"\t\x7f 7\x01", "\x7f"},
      {"\x01\x1f\x20!x", "!x"},
      {"", ""},
      {"   \t ", ""},
      {std::string(70, '1'), std::string(64, '1')},
      {" " + std::string(64, '2') + "3 4", std::string(64, '2')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(FindToken(c.line).View()), c.token) << c.line;
  }
}

// Lines one after the other, in pieces of every size: CR, LF and CR LF
// each end one line, a LF right after a CR ends none, even where the CR
// ends one piece and the LF begins the next, and LF CR ends two.
TEST(StreamLinesTest, LineEndsPairCarriageReturnWithLineFeed) {
  const std::string input = "1\r\n2\r3\n\r\n 4 x\n\r5\r\n\r\n";
  const std::vector<std::string> expected = {"1", "2", "3", "",
                                             "4", "",  "5", ""};
  for (std::size_t chunk = 1; chunk <= input.size(); ++chunk) {
    StreamLine line;
    std::vector<std::string> tokens;
    const auto* data = reinterpret_cast<const unsigned char*>(input.data());
    std::size_t at = 0;
    StartStreamLine(line);
    while (at < input.size()) {
      bool ended = false;
      const std::size_t size = std::min(chunk, input.size() - at);
      at += ScanStreamLine(line, data + at, size, ended);
      if (ended) {
        tokens.push_back(std::string(line.scan.token.View()));
        StartStreamLine(line);
      }
    }
    EXPECT_EQ(tokens, expected) << "in pieces of " << chunk;
    // The input ends in CR LF: nothing of it is left for the final key.
    EXPECT_FALSE(line.any) << "in pieces of " << chunk;
  }
}

// The final key from a stream: the LF of a CR LF is no key of its own.
TEST(StreamLinesTest, FeedAfterReturnIsNoKey) {
  StreamLine line;
  line.after_return = true;
  EXPECT_TRUE(PairedWithReturn(line, '\n'));
  EXPECT_FALSE(PairedWithReturn(line, '\n'));  // only the one right after
  line.after_return = true;
  EXPECT_FALSE(PairedWithReturn(line, 'k'));
  EXPECT_FALSE(PairedWithReturn(line, '\n'));
}

}  // namespace
}  // namespace halving
