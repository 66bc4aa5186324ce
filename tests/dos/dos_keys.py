"""The Python side of the DOS key tools: key scripts for FEED.COM and the
screen dumps of SCREEN.COM (tools/).

A key script is text: every character stands for the key that types it on
a US keyboard, and braces name the other keys and the feeder's commands:
{Enter}, {Ctrl-A}, {Up}, {Alt-224} (the character E0h typed with Alt and
the keypad), {Wait} (until the program has taken every key so far and waits
for the next), {Break} (Ctrl-Break), {{ and }} for the braces themselves.
compile_script turns it into FEED.COM's file.
"""

import re
import struct

WAIT_READER = 0xFFFF
BREAK = 0xFFFE

# Scan codes of the US layout, unshifted and shifted.
_ROWS = [
    (0x02, "1234567890-=", "!@#$%^&*()_+"),
    (0x10, "qwertyuiop[]", "QWERTYUIOP{}"),
    (0x1E, "asdfghjkl;'`", 'ASDFGHJKL:"~'),
    (0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"),
]
_CHARACTER_KEYS = {" ": 0x3920}
for first_scan, plain, shifted in _ROWS:
    for index, (low, high) in enumerate(zip(plain, shifted)):
        scan = first_scan + index
        _CHARACTER_KEYS[low] = scan << 8 | ord(low)
        _CHARACTER_KEYS[high] = scan << 8 | ord(high)

# BIOS key words as INT 16h AH=10h returns them.
NAMED_KEYS = {
    "Enter": 0x1C0D,
    "Backspace": 0x0E08,
    "Escape": 0x011B,
    "Tab": 0x0F09,
    "Ctrl-Enter": 0x1C0A,
    "Up": 0x4800,  # the keypad's arrows
    "Down": 0x5000,
    "Left": 0x4B00,
    "Right": 0x4D00,
    "Grey-Up": 0x48E0,  # the separate arrow keys
    "Grey-Left": 0x4BE0,
    "Home": 0x4700,
    "Delete": 0x5300,
    "F1": 0x3B00,
    "F12": 0x8600,
    "Alt-X": 0x2D00,
}
for letter in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
    NAMED_KEYS["Ctrl-" + letter] = (_CHARACTER_KEYS[letter] & 0xFF00) | (
        ord(letter) - 0x40
    )


def compile_script(text):
    """FEED.COM's file for a key script."""
    words = []
    for match in re.finditer(r"\{\{|\}\}|\{([^{}]*)\}|(.)", text, re.DOTALL):
        name, character = match.group(1), match.group(2)
        if match.group(0) in ("{{", "}}"):
            words.append(_CHARACTER_KEYS[match.group(0)[0]])
        elif character is not None:
            if character not in _CHARACTER_KEYS:
                raise ValueError(f"no key types {character!r}")
            words.append(_CHARACTER_KEYS[character])
        elif name == "Wait":
            words.append(WAIT_READER)
        elif name == "Break":
            words.append(BREAK)
        elif re.fullmatch(r"Alt-[0-9]{1,3}", name) and int(name[4:]) < 256:
            words.append(int(name[4:]))  # typed with Alt on the keypad
        elif name in NAMED_KEYS:
            words.append(NAMED_KEYS[name])
        else:
            raise ValueError(f"unknown key {{{name}}}")
    if len(words) > 2048:
        raise ValueError("a script holds at most 2048 entries")
    return struct.pack(f"<{len(words)}H", *words)


class Dump:
    """One SCREEN D file."""

    def __init__(self, data):
        if len(data) != 5070:
            raise ValueError(f"a screen dump has 5070 bytes, not {len(data)}")
        self.mode, self.columns, self.page = data[0], data[1], data[2]
        self.cursor = (data[3], data[4])
        self.rows = data[5] + 1
        head, tail = struct.unpack_from("<2H", data, 6)
        start, end = struct.unpack_from("<2H", data, 42)
        words = struct.unpack_from("<16H", data, 10)
        # The keys waiting in the BIOS buffer, oldest first.
        self.keys = []
        while head != tail and start <= head < end:
            self.keys.append(words[(head - 0x1E) // 2])
            head += 2
            if head == end:
                head = start
        self.vectors = struct.unpack_from("<256I", data, 46)
        # Page 0 of a text mode, 40 or 80 columns.
        screen = data[1070:]
        width = 40 if self.columns == 40 else 80
        cells = [
            screen[(row * width + column) * 2 : (row * width + column) * 2 + 2]
            for row in range(25)
            for column in range(width)
        ]
        self.text = [
            "".join(chr(cell[0]) for cell in cells[row * width : (row + 1) * width])
            for row in range(25)
        ]
        self.attributes = [
            bytes(cell[1] for cell in cells[row * width : (row + 1) * width])
            for row in range(25)
        ]

    def lines(self):
        """The screen's rows without trailing blanks, down to the last row
        that holds anything."""
        rows = [row.rstrip(" \0") for row in self.text]
        while rows and not rows[-1]:
            rows.pop()
        return rows

    def typed(self):
        """The waiting keys as the text they type."""
        return "".join(chr(word & 0xFF) for word in self.keys)
