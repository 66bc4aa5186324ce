#include "common/stop.h"

#include <unistd.h>

#include <cstdint>

// Start of the program's image, placed by the linker.
extern "C" const char __executable_start;

namespace halving {
namespace {

CloseHook close_hook = nullptr;

void WriteAll(int fd, const char* data, long length) {
  while (length > 0) {
    const ssize_t written = write(fd, data, static_cast<std::size_t>(length));
    if (written <= 0) return;  // nowhere left to report to
    data += written;
    length -= written;
  }
}

struct ErrorLine {
  char text[40];
  int length;
};

ErrorLine FormatErrorLine(int code, unsigned long offset) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  static constexpr char kPrefix[] = "Runtime error ";
  ErrorLine line{};
  int n = 0;
  for (const char* p = kPrefix; *p != '\0'; ++p) line.text[n++] = *p;
  line.text[n++] = static_cast<char>('0' + code / 100 % 10);
  line.text[n++] = static_cast<char>('0' + code / 10 % 10);
  line.text[n++] = static_cast<char>('0' + code % 10);
  for (const char* p = " at "; *p != '\0'; ++p) line.text[n++] = *p;
  for (int shift = 28; shift >= 0; shift -= 4) {
    line.text[n++] = kHex[(offset >> shift) & 0xF];
    if (shift == 16) line.text[n++] = ':';
  }
  line.text[n++] = '.';
  line.text[n++] = '\r';
  line.text[n++] = '\n';
  line.length = n;
  return line;
}

}  // namespace

void SetCloseHook(CloseHook hook) { close_hook = hook; }

void EndProcess(int status) {
  if (close_hook != nullptr) close_hook();
  _exit(status);
}

void StopWithError(int code, const void* caller) {
  if (caller == nullptr) caller = __builtin_return_address(0);
  const auto address = reinterpret_cast<std::uintptr_t>(caller);
  const auto base = reinterpret_cast<std::uintptr_t>(&__executable_start);
  if (close_hook != nullptr) close_hook();
  const ErrorLine line = FormatErrorLine(code, address - base);
  WriteAll(STDOUT_FILENO, line.text, line.length);
  _exit(code);
}

}  // namespace halving
