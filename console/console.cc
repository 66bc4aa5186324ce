#include "console/console.h"

#include <cstring>

#include "console/keys.h"
#include "console/line_editor.h"
#include "console/read_ahead.h"
#include "console/stream_lines.h"
#include "console/terminal.h"

namespace halving {
namespace {

bool from_keyboard = false;
LineEditor editor;
StreamLine stream;
ReadAhead input;  // from a stream

// The last line written (a prompt or a result), and whether a line is being
// typed below it: what a stop draws again.
char last_line[64];
std::size_t last_line_length = 0;
bool editing = false;

bool NextKey(Key& key) {
  if (!terminal::NextKey(key)) return false;
  if (key.kind == KeyKind::kControl && key.bytes[0] == kBreakKey) {
    terminal::Break();
  }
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
      terminal::WriteEcho(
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
  input.Refill([](unsigned char* into, std::size_t room) {
    return static_cast<std::ptrdiff_t>(terminal::ReadInput(into, room));
  });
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

// After a stop: a new line, the last line written, and the answer typed so
// far.
void DrawLineAgain() {
  terminal::WriteEcho("\n");
  terminal::WriteEcho({last_line, last_line_length});
  if (editing) terminal::WriteEcho(editor.line.View());
}

}  // namespace

void OpenConsole() {
  from_keyboard = terminal::Open(DrawLineAgain);
  editor.code_page = terminal::kCodePageKeys;
}

void WriteText(std::string_view text) {
  if (!text.empty() && text.size() <= sizeof last_line) {
    std::memcpy(last_line, text.data(), text.size());
    last_line_length = text.size();
  }
  terminal::WriteOutput(text);
  if (terminal::BreakPending()) terminal::Break();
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
