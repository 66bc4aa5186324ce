// The memory and string functions that the compiler and the program call.
// Built with -fno-builtin -fno-tree-loop-distribute-patterns, so that GCC
// does not turn these loops back into calls to themselves.

#include <cstddef>

extern "C" {

// Copies upward from the first byte, so the ranges must not overlap with the destination above the
// source; memmove handles that case.
void* memcpy(void* destination, const void* source, std::size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  while (count-- > 0) *to++ = *from++;
  return destination;
}

void* memmove(void* destination, const void* source, std::size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  // The copy direction keeps source bytes from being overwritten before they are read. Moving
  // "abc" up by one place must start with c, or a would fill all three places. Equal pointers take
  // the downward loop, which changes nothing.
  if (to < from) {
    while (count-- > 0) *to++ = *from++;
  } else {
    while (count-- > 0) to[count] = from[count];
  }
  return destination;
}

void* memset(void* destination, int value, std::size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  while (count-- > 0) *to++ = static_cast<unsigned char>(value);
  return destination;
}

int memcmp(const void* left, const void* right, std::size_t count) {
  const auto* a = static_cast<const unsigned char*>(left);
  const auto* b = static_cast<const unsigned char*>(right);
  for (; count > 0; --count, ++a, ++b) {
    // Bytes compare unsigned, so 80h sorts above 7Fh.
    if (*a != *b) return *a < *b ? -1 : 1;
  }
  return 0;
}

void* memchr(const void* data, int value, std::size_t count) {
  const auto* at = static_cast<const unsigned char*>(data);
  for (; count > 0; --count, ++at) {
    // Only the low byte of the value counts: -1 finds FFh.
    if (*at == static_cast<unsigned char>(value)) {
      return const_cast<unsigned char*>(at);
    }
  }
  return nullptr;
}

// The text must end in a zero byte, since nothing else stops the loop.
std::size_t strlen(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

}  // extern "C"
