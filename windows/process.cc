// The process services on Windows:
//   GetStdHandle, WriteFile  output, the echo and standard error, as bytes:
//                            no CR added before LF
//   strerror                 why a write failed, from the C runtime
//   ExitProcess              the end, without the C runtime's exit
//                            handlers: the console has been closed by then

#include "common/process.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "common/code_reference.h"
#include "windows/echo.h"

namespace halving {

HANDLE terminal::echo_handle = INVALID_HANDLE_VALUE;

namespace process {
namespace {

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    default:
      return EIO;
  }
}

HANDLE HandleOf(Channel channel) {
  switch (channel) {
    case Channel::kOutput:
      return GetStdHandle(STD_OUTPUT_HANDLE);
    case Channel::kEcho:
      return terminal::echo_handle;
    case Channel::kError:
      return GetStdHandle(STD_ERROR_HANDLE);
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

int Write(Channel channel, std::string_view text) {
  const HANDLE handle = HandleOf(channel);
  while (!text.empty()) {
    DWORD written = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return EBADF;
    if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()),
                   &written, nullptr)) {
      return ErrnoOf(GetLastError());
    }
    if (written == 0) return EIO;
    text.remove_prefix(written);
  }
  return 0;
}

std::string_view WriteErrorReason(int error_number) {
  return std::strerror(error_number);
}

std::uint32_t PlaceInProgram(const void* code) {
  return DistanceFromCodeReference(code);
}

void Exit(int status) { ExitProcess(static_cast<UINT>(status)); }

}  // namespace process
}  // namespace halving
