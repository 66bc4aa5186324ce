// Arbitrary key bytes through the decoder and the line editor: the line
// stays within 126 bytes, and the echo replayed on a simple screen (a
// character moves right, backspace moves left, a line break starts a new
// line) always shows exactly the line being typed.

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/keys.h"
#include "console/line_editor.h"
#include "fuzz/check.h"

namespace {

// One screen line; UTF-8 characters take one column each.
struct Screen {
  std::string cells[200];
  int cursor = 0;

  void Replay(const char* bytes, int length) {
    for (int i = 0; i < length; ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c == '\b') {
        Check(cursor > 0, "backspace at the left edge");
        --cursor;
      } else if (c == '\n') {
        for (auto& cell : cells) cell.clear();
        cursor = 0;
      } else if ((c & 0xC0) == 0x80) {
        Check(cursor > 0, "continuation byte at the left edge");
        cells[cursor - 1] += static_cast<char>(c);
      } else {
        Check(cursor < 200, "off the screen");
        cells[cursor++] = std::string(1, static_cast<char>(c));
      }
    }
  }

  std::string Shown() const {
    std::string text;
    for (int i = 0; i < cursor; ++i) text += cells[i];
    return text;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace halving;
  KeyDecoder decoder;
  LineEditor editor;
  Screen screen;
  const auto apply = [&](const Key& key) {
    const EditStep step = ApplyKey(editor, key);
    screen.Replay(step.echo, step.echo_length);
    Check(editor.line.length <= kMaxLineLength, "line within 126 bytes");
    if (step.done) {
      editor.line.length = 0;
      Check(screen.Shown().empty(), "a new line starts empty");
    } else {
      Check(screen.Shown() == std::string(editor.line.View()),
            "screen shows the line");
    }
  };
  for (std::size_t i = 0; i < size; ++i) {
    // A 0xFF byte stands for the Escape wait running out.
    if (data[i] == 0xFF && AwaitsShortWait(decoder)) {
      apply(ShortWaitEnded(decoder));
      continue;
    }
    const DecodedKeys keys = FeedByte(decoder, data[i]);
    Check(keys.count <= 2, "at most two keys a byte");
    for (int k = 0; k < keys.count; ++k) apply(keys.keys[k]);
  }
  return 0;
}
