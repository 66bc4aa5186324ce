#include "console/stream_lines.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/number_reading.h"

namespace halving {

void StartStreamLine(StreamLine& line) {
  const bool after_return = line.after_return;
  line = StreamLine{};
  line.after_return = after_return;
}

namespace {

// The first CR or LF in [data, data + size), or nullptr.
const unsigned char* FindLineEnd(const unsigned char* data, std::size_t size) {
  const auto* feed =
      static_cast<const unsigned char*>(std::memchr(data, '\n', size));
  const std::size_t before =
      feed != nullptr ? static_cast<std::size_t>(feed - data) : size;
  const auto* ret =
      static_cast<const unsigned char*>(std::memchr(data, '\r', before));
  return ret != nullptr ? ret : feed;
}

// Blanks are the bytes of code 32 or below but CR and LF. A line may hold
// any number of them, so runs are skipped a block at a time: with SSE2, 64
// spaces (the common blank) at a time, then 16 blanks of any kind at a
// time; without, eight at a time in a 64-bit word.
#if defined(__SSE2__)
bool AllSpaces(const unsigned char* block) {
  const __m128i space = _mm_set1_epi8(' ');
  __m128i spaces = _mm_set1_epi8(-1);
  for (int k = 0; k < 4; ++k) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * k));
    spaces = _mm_and_si128(spaces, _mm_cmpeq_epi8(bytes, space));
  }
  return _mm_movemask_epi8(spaces) == 0xFFFF;
}

bool AllBlank(const unsigned char* block) {
  const __m128i bytes =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  const __m128i low = _mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8(' ')),
                                     _mm_set1_epi8(' '));
  const __m128i line_ends =
      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                   _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
  return _mm_movemask_epi8(_mm_andnot_si128(line_ends, low)) == 0xFFFF;
}

constexpr std::size_t kBlock = 16;
#else
// A byte above 32 has its top bit set, or gets it when 0x5F is added to its
// low seven bits; once all are 32 or below, a byte is CR or LF only where
// it is zero after the exclusive or, and then alone stays clear of the top
// bit when 0x7F is added. No carry crosses a byte.
bool AllBlank(const unsigned char* block) {
  constexpr std::uint64_t kEveryByte = 0x0101010101010101;
  constexpr std::uint64_t kTopBits = kEveryByte * 0x80;
  std::uint64_t word;
  std::memcpy(&word, block, sizeof word);
  if (((((word & ~kTopBits) + kEveryByte * 0x5F) | word) & kTopBits) != 0) {
    return false;
  }
  return (((word ^ kEveryByte * '\n') + kEveryByte * 0x7F) &
          ((word ^ kEveryByte * '\r') + kEveryByte * 0x7F) & kTopBits) ==
         kTopBits;
}

constexpr std::size_t kBlock = 8;
#endif

// The end of the run of blanks from `i`.
std::size_t SkipBlanks(const unsigned char* data, std::size_t i,
                       std::size_t size) {
#if defined(__SSE2__)
  while (size - i >= 64 && AllSpaces(data + i)) i += 64;
#endif
  while (size - i >= kBlock && AllBlank(data + i)) i += kBlock;
  while (i < size && data[i] <= ' ' && data[i] != '\n' && data[i] != '\r') {
    ++i;
  }
  return i;
}

}  // namespace

std::size_t ScanStreamLine(StreamLine& line, const unsigned char* data,
                           std::size_t size, bool& line_ended) {
  line_ended = false;
  std::size_t i = 0;
  if (i < size && line.after_return && data[i] == '\n') ++i;
  line.after_return = false;
  if (i < size) line.any = true;
  while (i < size) {
    if (line.token_ended) {  // only the line end matters now
      const unsigned char* end = FindLineEnd(data + i, size - i);
      if (end == nullptr) return size;
      i = static_cast<std::size_t>(end - data);
    }
    const unsigned char c = data[i];
    if (c == '\n' || c == '\r') {
      line.after_return = c == '\r';
      line_ended = true;
      return i + 1;
    }
    if (c <= ' ') {
      line.token_ended = line.in_token;
      i = SkipBlanks(data, i + 1, size);
      continue;
    }
    // A run of the token: its first 64 characters are kept.
    std::size_t run = i;
    while (run < size && data[run] > ' ') ++run;
    const std::size_t room =
        static_cast<std::size_t>(kMaxTokenLength - line.token.length);
    const std::size_t kept = run - i < room ? run - i : room;
    std::memcpy(line.token.text + line.token.length, data + i, kept);
    line.token.length += static_cast<int>(kept);
    line.in_token = true;
    i = run;
  }
  return i;
}

}  // namespace halving
