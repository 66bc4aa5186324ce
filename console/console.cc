#include "console/console.h"

#include <cstring>

#include "common/stop.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/read_ahead.h"
#include "console/stream_lines.h"
#include "console/terminal.h"

namespace halving {
namespace {

using process::Channel;

// How long a key left unfinished (a lone Escape, a cut-off sequence) waits
// for the bytes that would finish it.
constexpr int kShortWaitMs = 40;

bool from_keyboard = false;
LineEditor editor;
StreamLine stream;
KeyDecoder decoder;
ReadAhead input;  // keys typed, and typed ahead; or a stream's bytes

// The last line written (a prompt or a result), and whether a line is being
// typed below it: what a stop draws again.
char last_line[64];
std::size_t last_line_length = 0;
bool editing = false;

// The break: keys typed ahead are dropped, "^C" and a line break are
// written where the keys are echoed, and the run ends with status 255.
[[noreturn]] void Break() {
  if (terminal::DropTypeahead()) {
    WriteOrStop(from_keyboard ? Channel::kEcho : Channel::kOutput, "^C\n");
  }
  EndProcess(kExitBreak);
}

// Fills the read-ahead once it is used up, waiting at most `timeout_ms`;
// false at the end of input or when nothing came in time.
bool Refill(int timeout_ms) {
  return input.Refill([timeout_ms](unsigned char* into, std::size_t room) {
    return terminal::Read(into, room, timeout_ms);
  });
}

// The next key decoded, waiting for it; false when input has ended (the
// terminal has gone). A byte that breaks off a sequence ends it and counts
// on its own: the second of two keys waits here for the next call.
bool DecodeKey(Key& key) {
  static Key queued;
  static bool has_queued = false;
  if (has_queued) {
    has_queued = false;
    key = queued;
    return true;
  }
  for (;;) {
    if (input.Pending().size == 0 && !Refill(0)) InputPaused(decoder);
    const bool settling = AwaitsShortWait(decoder);
    if (!Refill(settling ? kShortWaitMs : -1)) {
      if (!settling || input.Ended()) return false;
      key = ShortWaitEnded(decoder);
      return true;
    }
    const std::uint8_t byte = input.Pending().data[0];
    input.Use(1);
    const DecodedKeys keys = FeedByte(decoder, byte);
    if (keys.count == 0) continue;
    key = keys.keys[0];
    if (keys.count == 2) {
      queued = keys.keys[1];
      has_queued = true;
    }
    return true;
  }
}

// The next key; the break key ends the run here.
bool NextKey(Key& key) {
  if (!DecodeKey(key)) return false;
  if (key.kind == KeyKind::kControl && key.bytes[0] == kBreakKey) Break();
  return true;
}

bool ReadKeyboardLine(InputLine& line) {
  editor.line.length = 0;
  editing = true;
  for (;;) {
    Key key;
    if (!NextKey(key)) return false;
    const EditStep step = ApplyKey(editor, key);
    if (step.echo_length > 0) {
      WriteOrStop(Channel::kEcho,
                  {step.echo, static_cast<std::size_t>(step.echo_length)});
    }
    if (step.done) {
      editing = false;
      line = editor.line;
      return true;
    }
  }
}

// The bytes of a stream not used yet, waiting for more when there are
// none; empty once input has ended.
Bytes PendingBytes() {
  Refill(-1);
  return input.Pending();
}

// The scanner keeps only the token of a line.
bool ReadStreamLine(InputLine& line) {
  StartStreamLine(stream);
  for (bool ended = false; !ended;) {
    const Bytes bytes = PendingBytes();
    if (bytes.size == 0) {  // the end of input ends the last line too
      if (!stream.any) return false;
      break;
    }
    input.Use(ScanStreamLine(stream, bytes.data, bytes.size, ended));
  }
  line = stream.scan.token;
  return true;
}

// A break key typed ahead: the keys typed so far are read ahead to look.
bool BreakPending() {
  if (terminal::BreakPending()) return true;
  if (!from_keyboard) return false;
  const auto look = [](unsigned char* into, std::size_t room) {
    return terminal::Read(into, room, 0);
  };
  while (input.Append(look)) {
  }
  return input.Holds(kBreakKey);
}

// After a stop: a new line, the last line written, and the answer typed so
// far.
void DrawLineAgain() {
  WriteOrStop(Channel::kEcho, "\n");
  WriteOrStop(Channel::kEcho, {last_line, last_line_length});
  if (editing) WriteOrStop(Channel::kEcho, editor.line.View());
}

}  // namespace

void OpenConsole() {
  from_keyboard = terminal::Open(DrawLineAgain, Break);
  editor.code_page = terminal::kCodePageKeys;
  decoder.code_page = terminal::kCodePageKeys;
}

void WriteText(std::string_view text) {
  if (!text.empty() && text.size() <= sizeof last_line) {
    std::memcpy(last_line, text.data(), text.size());
    last_line_length = text.size();
  }
  WriteOrStop(Channel::kOutput, text);
  if (BreakPending()) Break();
}

bool ReadToken(InputLine& token) {
  if (!from_keyboard) return ReadStreamLine(token);
  InputLine line;
  if (!ReadKeyboardLine(line)) return false;
  token = FindToken(line.View());
  return true;
}

void WaitForKey() {
  terminal::AnnounceFinalKey();
  if (from_keyboard) {
    Key key;
    NextKey(key);
    return;
  }
  // One byte, or the end of input; the LF of a CR LF belongs to the line.
  for (;;) {
    const Bytes bytes = PendingBytes();
    if (bytes.size == 0) return;
    const bool paired = PairedWithReturn(stream, bytes.data[0]);
    input.Use(1);
    if (!paired) return;
  }
}

}  // namespace halving
