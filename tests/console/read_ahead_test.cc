#include "console/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace halving {
namespace {

// A source of input that gives its chunks in turn, each cut to the room
// offered; an empty chunk ends input, kNothingYet stands for a wait that
// ran out. Counts the reads asked of it.
struct Source {
  std::vector<std::string> chunks;  // "?" gives kNothingYet
  std::size_t next = 0;
  int reads = 0;

  std::ptrdiff_t operator()(unsigned char* into, std::size_t room) {
    ++reads;
    if (next == chunks.size()) return 0;
    std::string& chunk = chunks[next];
    if (chunk == "?") {
      ++next;
      return kNothingYet;
    }
    const std::size_t count = std::min(room, chunk.size());
    for (std::size_t i = 0; i < count; ++i) {
      into[i] = static_cast<unsigned char>(chunk[i]);
    }
    chunk.erase(0, count);
    if (chunk.empty()) ++next;
    return static_cast<std::ptrdiff_t>(count);
  }
};

std::string PendingText(const ReadAhead& input) {
  const Bytes bytes = input.Pending();
  return {reinterpret_cast<const char*>(bytes.data), bytes.size};
}

TEST(ReadAheadTest, ReadsOnlyOnceEveryByteIsUsed) {
  ReadAhead input;
  Source source{{"12", "345"}};
  const auto read = [&](unsigned char* into, std::size_t room) {
    return source(into, room);
  };
  ASSERT_TRUE(input.Refill(read));
  EXPECT_EQ(PendingText(input), "12");
  input.Use(1);
  ASSERT_TRUE(input.Refill(read));
  EXPECT_EQ(PendingText(input), "2");
  EXPECT_EQ(source.reads, 1);
  input.Use(1);
  ASSERT_TRUE(input.Refill(read));
  EXPECT_EQ(PendingText(input), "345");
  EXPECT_EQ(source.reads, 2);
}

TEST(ReadAheadTest, TheEndOfInputStaysAndAWaitThatRanOutDoesNotEndIt) {
  ReadAhead input;
  Source source{{"?", "7", ""}};
  const auto read = [&](unsigned char* into, std::size_t room) {
    return source(into, room);
  };
  EXPECT_FALSE(input.Refill(read));
  EXPECT_FALSE(input.Ended());
  ASSERT_TRUE(input.Refill(read));
  input.Use(1);
  EXPECT_FALSE(input.Refill(read));
  EXPECT_TRUE(input.Ended());
  const int reads = source.reads;
  source.chunks.push_back("8");  // nothing is read after the end
  EXPECT_FALSE(input.Refill(read));
  EXPECT_EQ(source.reads, reads);
  EXPECT_EQ(input.Pending().size, 0u);
}

TEST(ReadAheadTest, TypedAheadBytesJoinBehindTheUnusedOnes) {
  ReadAhead input;
  Source source{{"ab", "c\x03", "?", "de"}};
  const auto read = [&](unsigned char* into, std::size_t room) {
    return source(into, room);
  };
  ASSERT_TRUE(input.Refill(read));
  input.Use(1);
  EXPECT_TRUE(input.Append(read));
  EXPECT_EQ(PendingText(input), "bc\x03");
  EXPECT_TRUE(input.Holds(0x03));
  input.Use(3);
  EXPECT_FALSE(input.Holds(0x03));   // used bytes are not looked at
  EXPECT_FALSE(input.Append(read));  // nothing came: nothing changes
  EXPECT_EQ(PendingText(input), "");
  EXPECT_TRUE(input.Append(read));  // all used: the new bytes start again
  EXPECT_EQ(PendingText(input), "de");
  EXPECT_FALSE(input.Ended());
}

TEST(ReadAheadTest, AFullBufferTakesMoreOnlyOnceUsed) {
  ReadAhead input;
  Source source{{std::string(10000, 'x'), "y"}};
  const auto read = [&](unsigned char* into, std::size_t room) {
    return source(into, room);
  };
  ASSERT_TRUE(input.Refill(read));
  const std::size_t full = input.Pending().size;
  input.Use(1);
  EXPECT_FALSE(input.Append(read));  // no room behind the last byte: not read
  EXPECT_EQ(input.Pending().size, full - 1);
  input.Use(full - 1);
  EXPECT_TRUE(input.Append(read));
  EXPECT_EQ(input.Pending().size, full);
  EXPECT_FALSE(input.Holds('y'));
}

}  // namespace
}  // namespace halving
