// The process services on Windows:
//   GetStdHandle, WriteFile  the lines that end a run, on standard output
//                            and error, as bytes: no CR added before LF
//   strerror                 why a write failed, from the C runtime
//   ExitProcess              the end, without the C runtime's exit
//                            handlers: the console has been closed by then

#include "common/process.h"

#include <windows.h>

#include <cstring>

#include "common/code_reference.h"

namespace halving::process {
namespace {

void WriteAll(DWORD which, std::string_view text) {
  const HANDLE handle = GetStdHandle(which);
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()),
                   &written, nullptr) ||
        written == 0) {
      return;  // nowhere left to report to
    }
    text.remove_prefix(written);
  }
}

}  // namespace

void WriteStandardOutput(std::string_view text) {
  WriteAll(STD_OUTPUT_HANDLE, text);
}

void WriteStandardError(std::string_view text) {
  WriteAll(STD_ERROR_HANDLE, text);
}

std::string_view WriteErrorReason(int error_number) {
  return std::strerror(error_number);
}

std::string_view LineBreak() { return "\n"; }

std::uint32_t PlaceInProgram(const void* code) {
  return DistanceFromCodeReference(code);
}

void Exit(int status) { ExitProcess(static_cast<UINT>(status)); }

}  // namespace halving::process
