#include "console/line_editor.h"

#include <cstring>

namespace halving {
namespace {

constexpr char kCtrlA = 0x01;
constexpr char kCtrlD = 0x04;
constexpr char kCtrlF = 0x06;
constexpr char kBackspace = 0x08;
constexpr char kReturn = 0x0D;
constexpr char kCtrlS = 0x13;
constexpr char kDelete = 0x7F;

// Whether a byte continues a character: in UTF-8, but never in a code page.
bool IsContinuation(bool code_page, char c) {
  return !code_page && (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

void Echo(EditStep& step, const char* bytes, int length) {
  std::memcpy(step.echo + step.echo_length, bytes,
              static_cast<std::size_t>(length));
  step.echo_length += length;
}

// Adds one character of `length` bytes if it fits.
bool Append(InputLine& line, const char* bytes, int length, EditStep& step) {
  if (line.length + length > kMaxLineLength) return false;
  std::memcpy(line.text + line.length, bytes, static_cast<std::size_t>(length));
  line.length += length;
  Echo(step, bytes, length);
  return true;
}

bool EraseLast(bool code_page, InputLine& line, EditStep& step) {
  if (line.length == 0) return false;
  do {
    --line.length;
  } while (line.length > 0 &&
           IsContinuation(code_page, line.text[line.length]));
  Echo(step, "\b \b", 3);
  return true;
}

int CharacterCount(bool code_page, const InputLine& line) {
  int count = 0;
  for (int i = 0; i < line.length; ++i)
    count += IsContinuation(code_page, line.text[i]) ? 0 : 1;
  return count;
}

// Byte offset of character `index` in `line`, or its length if it has fewer.
int OffsetOfCharacter(bool code_page, const InputLine& line, int index) {
  int offset = 0;
  for (int seen = 0; offset < line.length; ++offset) {
    if (!IsContinuation(code_page, line.text[offset]) && seen++ == index) {
      return offset;
    }
  }
  return line.length;
}

int CharacterLength(bool code_page, const InputLine& line, int offset) {
  int end = offset + 1;
  while (end < line.length && IsContinuation(code_page, line.text[end])) ++end;
  return end - offset;
}

// Brings back characters of the previous line from the current position:
// one, or all that remain (as far as they fit).
void Recall(LineEditor& editor, bool all, EditStep& step) {
  const bool code_page = editor.code_page;
  int offset = OffsetOfCharacter(code_page, editor.previous,
                                 CharacterCount(code_page, editor.line));
  while (offset < editor.previous.length) {
    const int length = CharacterLength(code_page, editor.previous, offset);
    if (!Append(editor.line, editor.previous.text + offset, length, step))
      return;
    offset += length;
    if (!all) return;
  }
}

}  // namespace

EditStep ApplyKey(LineEditor& editor, const Key& key) {
  EditStep step;
  switch (key.kind) {
    case KeyKind::kCharacter:
      Append(editor.line, key.bytes, key.length, step);
      break;
    case KeyKind::kEscape:
      while (EraseLast(editor.code_page, editor.line, step)) {
      }
      break;
    case KeyKind::kControl:
      switch (key.bytes[0]) {
        case kBackspace:
        case kDelete:
        case kCtrlS:
          EraseLast(editor.code_page, editor.line, step);
          break;
        case kCtrlA:
          while (EraseLast(editor.code_page, editor.line, step)) {
          }
          break;
        case kCtrlD:
          Recall(editor, false, step);
          break;
        case kCtrlF:
          Recall(editor, true, step);
          break;
        case kReturn:
          editor.previous = editor.line;
          step.done = true;
          Echo(step, "\n", 1);
          break;
        default:
          break;  // other control codes, Ctrl-Z among them
      }
      break;
    case KeyKind::kExtended:
      break;
  }
  return step;
}

}  // namespace halving
