/*
 * Tests the way from raw input to an edited line: bytes become keys in a KeyDecoder, Windows
 * console events become the same keys in a ConsoleKeyDecoder, and ApplyKey lets each key change a
 * LineEditor and return its echo. Keys runs the byte decoder as an input loop would, and Describe
 * writes keys as text so that tables can hold the expected results as strings. Both decoders carry
 * state from one input to the next, so each case starts with a new one. KeyBytes goes the other
 * way, from a key back to bytes, and is tested by decoding its output again.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "windows/keys.h"

namespace halving {
namespace {

// Decodes bursts of bytes into keys, with a pause before each burst after
// the first, and an unfinished key at the end timing out.
std::vector<Key> Keys(const std::vector<std::string>& bursts) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (std::size_t i = 0; i < bursts.size(); ++i) {
    // The decoder remembers a CR so that it can drop a LF right behind it. Without this call the
    // bursts "1\r" and "\n" would give one Enter instead of ^13 and ^10.
    if (i > 0) InputPaused(decoder);
    for (char c : bursts[i]) {
      const DecodedKeys decoded =
          FeedByte(decoder, static_cast<std::uint8_t>(c));
      // One byte can give no key or several: in "\xc3z" the first byte waits for its continuation,
      // then z yields both EXT for the broken character and z itself.
      keys.insert(keys.end(), decoded.keys, decoded.keys + decoded.count);
    }
  }
  // A lone 0x1B could still begin a sequence such as "\x1b[A", so the decoder holds it back; only
  // the end of the wait makes it ESC.
  if (AwaitsShortWait(decoder)) keys.push_back(ShortWaitEnded(decoder));
  return keys;
}

// Writes a character as its own bytes and a control key as ^ with its decimal code, so Ctrl-C is
// "^3". All extended keys come out as EXT: a table can show that an arrow was read as one key, but
// not which arrow it was.
std::string Describe(const Key& key) {
  switch (key.kind) {
    case KeyKind::kCharacter:
      return std::string(key.bytes, key.length);
    case KeyKind::kControl: {
      std::string text = "^";
      text += std::to_string(static_cast<unsigned char>(key.bytes[0]));
      return text;
    }
    case KeyKind::kEscape:
      return "ESC";
    case KeyKind::kExtended:
      return "EXT";
  }
  return "";
}

std::string DescribeAll(const std::vector<std::string>& bursts) {
  std::string out;
  for (const Key& key : Keys(bursts)) out += "[" + Describe(key) + "]";
  return out;
}

TEST(KeyDecoderTest, SplitsBytesIntoKeys) {
  // Traced for "\n\r\r\n\n\x1b\r\n": the first LF has no CR before it and is ^10, the next CR
  // stands alone, CR LF makes one ^13, the LF after that pair is a key again, and ESC is settled
  // by the CR, which takes the last LF with it. When adding rows, note that a \x escape takes in
  // every hex digit that follows, so the literal has to be split before a letter from a to f.
  const struct {
    std::string bytes, keys;
  } cases[] = {
      {"a1 ~", "[a][1][ ][~]"},
      {"\r\n\x7f\x08\x03", "[^13][^127][^8][^3]"},  // CR LF is one Enter
      {"\n\r\r\n\n\x1b\r\n", "[^10][^13][^13][^10][ESC][^13]"},
      {"\x1b", "[ESC]"},
      {"\x1b\x1b", "[ESC][ESC]"},
      {"\x1b[A\x1b[B\x1bOP", "[EXT][EXT][EXT]"},
      {"\x1b[1;5C\x1b[15~\x1b[3~x", "[EXT][EXT][EXT][x]"},
      {"\x1bx\x1b\xc3\xa9y", "[EXT][EXT][y]"},  // Alt-chords
      {"\x1b\r", "[ESC][^13]"},
      {"\x1b[1\r", "[EXT][^13]"},  // a sequence cut short by Enter
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
       "[\xc3\xa9][\xe2\x82\xac][\xf0\x9f\x98\x80]"},
      {"\x80\xff\xc0", "[EXT][EXT][EXT]"},           // no UTF-8
      {"\xc0\x80\xc1\xbf", "[EXT][EXT][EXT][EXT]"},  // overlong forms
      {"\x1b[@x\x1b[2@", "[EXT][x][EXT]"},           // '@' is a final byte
      {"\xc3z", "[EXT][z]"},                         // a character cut short
      {"\xe9", "[EXT]"},     // a Latin-1 byte: settled by the short wait
      {"\x1b[1;", "[EXT]"},  // so is a sequence that never ends
  };
  for (const auto& c : cases)
    EXPECT_EQ(DescribeAll({c.bytes}), c.keys) << c.bytes;
}

// A LF belongs to the CR before it only when both came in one burst.
TEST(KeyDecoderTest, LineFeedAfterAPauseIsAKeyOfItsOwn) {
  const struct {
    std::vector<std::string> bursts;
    std::string keys;
  } cases[] = {
      {{"1\r\n2"}, "[1][^13][2]"},          {{"1\r", "\n"}, "[1][^13][^10]"},
      {{"\r", "\r\n"}, "[^13][^13]"},       {{"\r\n", "\n"}, "[^13][^10]"},
      {{"\r", "x", "\n"}, "[^13][x][^10]"},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeAll(c.bursts), c.keys);
}

// Key events of the Windows console: virtual-key codes and modifier flags
// as the console reports them.
// Whole keys (the Windows console's, the BIOS's) reach the key loop as the
// bytes a terminal sends for them, each read alone: they decode to the same
// key, an unfinished one settled at once.
TEST(KeyBytesTest, DecodeToTheSameKey) {
  const struct {
    bool code_page;
    std::string keys;  // one key, as the decoder gives it, then described
    std::string described;
  } cases[] = {
      {false, "a", "[a]"},
      {false, "\xC3\xA9", "[\xC3\xA9]"},                  // é
      {false, "\xE2\x82\xAC", "[\xE2\x82\xAC]"},          // €
      {false, "\xF0\x9F\x98\x80", "[\xF0\x9F\x98\x80]"},  // an emoji
      {false, "\r", "[^13]"},
      {false, "\x03", "[^3]"},
      {false, "\x1b", "[ESC]"},
      {false, "\x1b[A", "[EXT]"},  // an arrow
      {true, "\x82", "[\x82]"},    // é in code page 437
      {true, "\xE0", "[\xE0]"},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder;
    // Must be set before the first byte, as it changes what bytes mean: 0xE0 is a whole character
    // in a code page but opens a three-byte character in UTF-8.
    decoder.code_page = c.code_page;
    std::vector<Key> original;
    for (char byte : c.keys) {
      const DecodedKeys decoded =
          FeedByte(decoder, static_cast<std::uint8_t>(byte));
      original.insert(original.end(), decoded.keys,
                      decoded.keys + decoded.count);
    }
    // Also empties the decoder, which is used again below: a pending ESC would otherwise run into
    // the bytes read back.
    if (AwaitsShortWait(decoder)) original.push_back(ShortWaitEnded(decoder));
    // Stops the test here because original[0] is read next.
    ASSERT_EQ(original.size(), 1u) << c.described;
    // Four bytes is the length of the longest UTF-8 character.
    unsigned char bytes[4];
    const int length = KeyBytes(original[0], bytes);
    std::string again;
    for (int i = 0; i < length; ++i) {
      const DecodedKeys decoded = FeedByte(decoder, bytes[i]);
      for (int k = 0; k < decoded.count; ++k) {
        again += "[" + Describe(decoded.keys[k]) + "]";
      }
    }
    if (AwaitsShortWait(decoder)) {
      again += "[" + Describe(ShortWaitEnded(decoder)) + "]";
    }
    EXPECT_EQ(again, c.described);
  }
}

TEST(ConsoleKeyEventTest, MapsEventsToTheSameKeys) {
  constexpr std::uint32_t kShift = 0x10, kLeftCtrl = 0x08, kLeftAlt = 0x02,
                          kRightAlt = 0x01;
  // Windows reports AltGr as left Ctrl with right Alt, so that pair with a character is plain
  // typing, while Alt alone makes a chord. A Ctrl letter that comes without a character gets its
  // code from the virtual key: F is the sixth letter, hence ^6.
  const struct {
    const char* what;
    std::vector<ConsoleKeyEvent> events;
    std::string keys;
  } cases[] = {
      {"a letter", {{true, 'A', u'a', 0}}, "[a]"},
      {"key-up is no key", {{false, 'A', u'a', 0}}, ""},
      {"Shift alone is no key",
       {{true, 0x10, 0, kShift}, {true, 0xA0, 0, 0}},
       ""},
      {"nor Ctrl, Alt, Caps Lock or Windows alone",
       {{true, 0x11, 0, kLeftCtrl},
        {true, 0x12, 0, kLeftAlt},
        {true, 0x14, 0, 0},
        {true, 0x5B, 0, 0}},
       ""},
      {"shifted letter", {{true, 'A', u'A', kShift}}, "[A]"},
      {"Enter", {{true, 0x0D, u'\r', 0}}, "[^13]"},
      {"Backspace", {{true, 0x08, 0x08, 0}}, "[^8]"},
      {"Escape with or without its character",
       {{true, 0x1B, 0x1B, 0}, {true, 0x1B, 0, 0}},
       "[ESC][ESC]"},
      {"Ctrl letters",
       {{true, 'C', 0x03, kLeftCtrl}, {true, 'D', 0x04, kLeftCtrl}},
       "[^3][^4]"},
      {"Ctrl letter without a character", {{true, 'F', 0, kLeftCtrl}}, "[^6]"},
      {"arrows and function keys",
       {{true, 0x26, 0, 0x100}, {true, 0x70, 0, 0}, {true, 0x2E, 0, 0x100}},
       "[EXT][EXT][EXT]"},
      {"an Alt chord", {{true, 'X', u'x', kLeftAlt}}, "[EXT]"},
      {"AltGr types a character",
       {{true, 'E', u'€', kLeftCtrl | kRightAlt}},
       "[\xe2\x82\xac]"},
      {"two-byte UTF-8", {{true, 0xDE, u'é', 0}}, "[\xc3\xa9]"},
      {"a surrogate pair is one character",
       {{true, 0, 0xD83D, 0}, {true, 0, 0xDE00, 0}},
       "[\xf0\x9f\x98\x80]"},
      {"a lone second half", {{true, 0, 0xDE00, 0}}, "[EXT]"},
      {"a first half cut short",
       {{true, 0, 0xD83D, 0}, {true, 'B', u'b', 0}},
       "[b]"},
  };
  for (const auto& c : cases) {
    // Shared by the events of one case, because a surrogate pair arrives as two events. The first
    // half gives no key and is remembered; 0xD83D with 0xDE00 then makes U+1F600, four bytes in
    // UTF-8. If another character comes instead, the stored half is dropped without a key.
    ConsoleKeyDecoder decoder;
    std::string keys;
    for (const ConsoleKeyEvent& event : c.events) {
      Key key;
      if (KeyFromConsoleEvent(decoder, event, key)) {
        keys += "[" + Describe(key) + "]";
      }
    }
    EXPECT_EQ(keys, c.keys) << c.what;
  }
}

// The outcome of one Type call: the line as it stands after the last key, the echo of all keys
// joined, and whether some key ended the line.
struct Typed {
  std::string line, echo;
  bool done = false;
};

// Feeds the bytes as one burst through a new decoder, so an ESC at the end is settled within the
// call. The editor is the caller's and keeps its line and previous line, so a later call goes on
// where this one stopped.
Typed Type(LineEditor& editor, const std::string& bytes) {
  Typed typed;
  for (const Key& key : Keys({bytes})) {
    const EditStep step = ApplyKey(editor, key);
    typed.echo.append(step.echo, static_cast<std::size_t>(step.echo_length));
    typed.done = typed.done || step.done;
  }
  typed.line = std::string(editor.line.View());
  return typed;
}

TEST(LineEditorTest, KeyTable) {
  // Ctrl-D and Ctrl-F copy from the previous line starting at the current length, whatever was
  // typed before: with "123456" behind it, "ab" and Ctrl-F take bytes 2 to 5 and give "ab3456".
  // Each erased character echoes "\b \b", which steps back, blanks and steps back again. That goes
  // by character and not by byte, so the two bytes of an accented letter leave the line together
  // with a single "\b \b".
  const struct {
    const char* what;
    std::string previous, bytes, line, echo;
    bool done;
  } cases[] = {
      {"printable", "", "-2.5", "-2.5", "-2.5", false},
      {"enter ends", "", "7\r", "7", "7\n", true},
      {"line feed ignored", "", "7\n8", "78", "78", false},
      {"backspace", "", "12\x7f", "1", "12\b \b", false},
      {"ctrl-h", "", "12\x08", "1", "12\b \b", false},
      {"ctrl-s", "", "12\x13", "1", "12\b \b", false},
      {"backspace on empty", "", "\x7f", "", "", false},
      {"escape clears", "", "123\x1b", "", "123\b \b\b \b\b \b", false},
      {"ctrl-a clears", "", "12\x01", "", "12\b \b\b \b", false},
      {"ctrl-d", "-2.5", "\x04\x04", "-2", "-2", false},
      {"ctrl-d at position", "-2.5", "99\x04", "99.", "99.", false},
      {"ctrl-d past the end", "-2", "123\x04", "123", "123", false},
      {"ctrl-f", "-2.5", "\x04\x06", "-2.5", "-2.5", false},
      {"ctrl-f from position", "123456", "ab\x06", "ab3456", "ab3456", false},
      {"ignored controls", "", "1\x1a\x02\x10\x16\x1c\x00\t", "1", "1", false},
      {"ignored extended keys", "", "1\x1b[A\x1b[D\x1bOP\x1b[3~\x1bx", "1", "1",
       false},
      {"utf-8 erased as one", "", "a\xc3\xa9\x7f", "a", "a\xc3\xa9\b \b",
       false},
      {"utf-8 recalled as one", "\xc3\xa9x", "\x04", "\xc3\xa9", "\xc3\xa9",
       false},
  };
  for (const auto& c : cases) {
    LineEditor editor;
    // Sets the previous line directly, so recall is tested without relying on Enter. string::copy
    // writes no terminator; the length alone marks the end.
    editor.previous.length = static_cast<int>(c.previous.size());
    c.previous.copy(editor.previous.text, c.previous.size());
    const Typed typed = Type(editor, c.bytes);
    EXPECT_EQ(typed.line, c.line) << c.what;
    EXPECT_EQ(typed.echo, c.echo) << c.what;
    EXPECT_EQ(typed.done, c.done) << c.what;
  }
}

TEST(LineEditorTest, EnterKeepsTheLineForRecall) {
  LineEditor editor;
  Type(editor, "-1.5\r");
  EXPECT_EQ(std::string(editor.previous.View()), "-1.5");
  // Enter leaves the finished line in place, so it has to be emptied before the next one is typed.
  editor.line.length = 0;
  EXPECT_EQ(Type(editor, "\x06").line, "-1.5");
  editor.line.length = 0;
  Type(editor, "\r");  // a blank line is a previous line too
  EXPECT_EQ(editor.previous.length, 0);
}

TEST(LineEditorTest, RefusesBeyond126Bytes) {
  LineEditor editor;
  // The last four of the 130 digits are refused and not echoed either, so screen and line stay
  // equal.
  const Typed full = Type(editor, std::string(130, '9'));
  EXPECT_EQ(full.line, std::string(126, '9'));
  EXPECT_EQ(full.echo, std::string(126, '9'));
  LineEditor almost;
  // The two-byte character would make 127 bytes and is refused whole, never cut in half; the
  // one-byte "1" after it still fits as byte 126.
  const Typed wide = Type(almost, std::string(125, '9') + "\xc3\xa9" + "1");
  EXPECT_EQ(wide.line, std::string(125, '9') + "1");
  // Recalling stops where the line is full.
  LineEditor recall;
  Type(recall, std::string(126, '8') + "\r");
  recall.line.length = 0;
  // Recall starts at byte 2 of the 126 eights and adds the remaining 124 to "77".
  Type(recall, "77\x06");
  EXPECT_EQ(recall.line.length, 126);
}

}  // namespace
}  // namespace halving
