// The console on Windows, on the Win32 console API:
//   GetStdHandle, GetFileType, GetConsoleMode
//                           whether input and output are consoles
//   SetConsoleMode, GetConsoleOutputCP, SetConsoleOutputCP
//                           keys unechoed and unedited for the run, UTF-8
//                           output; all three given back on every ending
//   ReadConsoleInputW, PeekConsoleInputW, FlushConsoleInputBuffer
//                           key events, the break typed ahead, and dropping
//                           keys typed ahead at the break
//   SetConsoleCtrlHandler   Ctrl-C and Ctrl-Break as events (wine sends
//                           Ctrl-C only so), console close, logoff, shutdown
//   SetUnhandledExceptionFilter
//                           a crash gives the console back too
//   CreateFileW (CONOUT$)   the echo, when standard output goes elsewhere
//   ReadFile                piped input as it is: 0x1A is a byte like any
//                           other
//   GetConsoleWindow, Sleep a short grace at the end of piped input, in
//                           which a break from the console still wins
//
// The control handler runs on a thread of its own. At a wait it ends the
// run itself, through the console's break; otherwise it sets a flag that
// the next write or wait looks at.
//
// The console's key events become the bytes a terminal sends for the same
// keys (KeyBytes). An event is a whole key: nothing that comes later can
// finish it, so a read that may wait only a short while gives nothing at
// once, and a key typed ahead stays in the console's queue, where the look
// for the break finds it.

#include "console/terminal.h"

#include <windows.h>

#include "common/stop.h"
#include "console/read_ahead.h"
#include "windows/control.h"
#include "windows/echo.h"
#include "windows/keys.h"

namespace halving::terminal {
namespace {

constexpr DWORD kBreakGraceMs = 50;

HANDLE input_handle = INVALID_HANDLE_VALUE;
HANDLE output_handle = INVALID_HANDLE_VALUE;

bool from_keyboard = false;
BreakHook break_hook = nullptr;
DWORD found_input_mode = 0;
DWORD found_output_mode = 0;
UINT found_code_page = 0;
bool output_is_console = false;
ConsoleKeyDecoder decoder;

// Where the main thread is, as the control handler sees it.
enum Phase : LONG { kBusy, kWaiting, kEnding };
volatile LONG phase = kBusy;
volatile LONG break_signalled = 0;
volatile LONG restored = 0;

void RestoreConsole() {
  if (!from_keyboard || InterlockedExchange(&restored, 1) != 0) return;
  SetConsoleMode(input_handle, found_input_mode);
  if (output_is_console) {
    SetConsoleMode(output_handle, found_output_mode);
    SetConsoleOutputCP(found_code_page);
  }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  RestoreConsole();
  return EXCEPTION_CONTINUE_SEARCH;
}

// A wait begins or ends. A break that came while the program was busy ends
// the run as the wait begins; one that came during the wait owns the
// process, and the main thread then only waits for it to end.
void EnterWait() {
  InterlockedExchange(&phase, kWaiting);
  if (break_signalled != 0 &&
      InterlockedCompareExchange(&phase, kEnding, kWaiting) == kWaiting) {
    break_hook();
  }
}
void LeaveWait() {
  if (InterlockedCompareExchange(&phase, kBusy, kWaiting) != kWaiting) {
    for (;;) Sleep(INFINITE);
  }
}

bool IsConsole(HANDLE handle, DWORD& mode) {
  return handle != INVALID_HANDLE_VALUE && handle != nullptr &&
         GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode);
}

// Keys one at a time, unechoed: no line input, no echo, Ctrl-C as a key,
// no terminal sequences. Output stays processed, so a line feed starts a
// new line, and is UTF-8.
bool EnterRawMode() {
  DWORD raw = found_input_mode &
              ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                  ENABLE_PROCESSED_INPUT |
                                  ENABLE_VIRTUAL_TERMINAL_INPUT);
  from_keyboard = true;
  SetCloseHook(RestoreConsole);
  SetUnhandledExceptionFilter(OnCrash);
  if (output_is_console) {
    found_code_page = GetConsoleOutputCP();
    SetConsoleMode(output_handle, found_output_mode | ENABLE_PROCESSED_OUTPUT);
    SetConsoleOutputCP(CP_UTF8);
  }
  return SetConsoleMode(input_handle, raw) != 0;
}

HANDLE OpenConsoleOutput() {
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  return console != INVALID_HANDLE_VALUE ? console : output_handle;
}

// The break key typed ahead, among the events not read yet.
bool BreakKeyWaiting() {
  INPUT_RECORD records[128];
  DWORD count = 0;
  if (!PeekConsoleInputW(input_handle, records, 128, &count)) return false;
  for (DWORD i = 0; i < count; ++i) {
    const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
    if (records[i].EventType == KEY_EVENT && key.bKeyDown &&
        key.uChar.UnicodeChar == kBreakKey) {
      return true;
    }
  }
  return false;
}

// Ctrl-C at the console also ends a pipe's writer, and the end of input
// that follows often comes before the console event: a break that arrives
// within a short grace still ends the run as a break.
void AwaitLateBreak() {
  if (!output_is_console && GetConsoleWindow() == nullptr) return;
  EnterWait();
  Sleep(kBreakGraceMs);
  LeaveWait();
  if (break_signalled != 0) break_hook();
}

}  // namespace

bool Waiting() { return phase == kWaiting; }

BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      InterlockedExchange(&break_signalled, 1);
      if (InterlockedCompareExchange(&phase, kEnding, kWaiting) == kWaiting) {
        break_hook();
      }
      return TRUE;
    default:  // the console closes, or the user logs off
      RestoreConsole();
      return FALSE;
  }
}

const bool kCodePageKeys = false;

// The console never stops and goes on: nothing is drawn again.
bool Open(RedrawHook, BreakHook on_break) {
  break_hook = on_break;
  input_handle = GetStdHandle(STD_INPUT_HANDLE);
  output_handle = GetStdHandle(STD_OUTPUT_HANDLE);
  SetConsoleCtrlHandler(OnControl, TRUE);
  output_is_console = IsConsole(output_handle, found_output_mode);
  if (!IsConsole(input_handle, found_input_mode)) return false;
  echo_handle = output_is_console ? output_handle : OpenConsoleOutput();
  return EnterRawMode();
}

std::ptrdiff_t Read(unsigned char* into, std::size_t room, int timeout_ms) {
  if (!from_keyboard) {
    DWORD n = 0;
    EnterWait();
    const BOOL read =
        ReadFile(input_handle, into, static_cast<DWORD>(room), &n, nullptr);
    LeaveWait();
    if (!read || n == 0) {
      AwaitLateBreak();
      return 0;
    }
    return n;
  }
  if (timeout_ms >= 0) return kNothingYet;
  for (;;) {
    INPUT_RECORD record;
    DWORD count = 0;
    EnterWait();
    const BOOL read = ReadConsoleInputW(input_handle, &record, 1, &count);
    LeaveWait();
    if (!read || count == 0) return 0;
    if (record.EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
    const ConsoleKeyEvent plain{event.bKeyDown != 0, event.wVirtualKeyCode,
                                static_cast<char16_t>(event.uChar.UnicodeChar),
                                event.dwControlKeyState};
    Key key;
    if (KeyFromConsoleEvent(decoder, plain, key) && room >= sizeof key.bytes) {
      return KeyBytes(key, into);
    }
  }
}

void AnnounceFinalKey() {}

bool BreakPending() {
  return break_signalled != 0 || (from_keyboard && BreakKeyWaiting());
}

bool DropTypeahead() {
  InterlockedExchange(&phase, kEnding);
  if (from_keyboard) FlushConsoleInputBuffer(input_handle);
  return true;
}

}  // namespace halving::terminal
