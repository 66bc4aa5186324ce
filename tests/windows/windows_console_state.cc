// Runs a program at this console and, once it has ended, writes whether
// the console's input mode, output mode and output code page are as they
// were before it, and ends with the program's status. The code page is
// set to 850 first, so that a program that leaves UTF-8 behind shows.
// Usage: windows_console_state PROGRAM

#include <windows.h>

#include <cstdio>

namespace {

struct ConsoleState {
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  UINT code_page = 0;
};

ConsoleState Now() {
  ConsoleState state;
  GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &state.input_mode);
  GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &state.output_mode);
  state.code_page = GetConsoleOutputCP();
  return state;
}

// The break key at the console is the program's to handle, not ours.
BOOL WINAPI Outlive(DWORD) { return TRUE; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  SetConsoleCtrlHandler(Outlive, TRUE);
  SetConsoleOutputCP(850);
  const ConsoleState before = Now();
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(argv[1], nullptr, nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 2;
  GetExitCodeProcess(process.hProcess, &status);
  const ConsoleState after = Now();
  const bool same = before.input_mode == after.input_mode &&
                    before.output_mode == after.output_mode &&
                    before.code_page == after.code_page;
  std::printf("console state %s\n", same ? "same" : "changed");
  std::fflush(stdout);
  return static_cast<int>(status);
}
