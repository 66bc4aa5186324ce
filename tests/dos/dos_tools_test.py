"""The DOS key test tools (FEED.COM and SCREEN.COM) against DOSBox's own
shell, in one session, so that a fault of theirs is not taken for one of
the program's.

    python3 dos_tools_test.py TOOLS_FOLDER
"""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dos_keys  # noqa: E402
import dosbox  # noqa: E402

TOOLS = sys.argv[1]
del sys.argv[1]

SCRIPTS = {
    # Typed into a second shell, which runs the line and exits.
    "SHELL": "echo hi>HI.TXT{Enter}exit{Enter}",
    # Held while nobody reads, typed once a program waits for a key.
    "WAIT": "{Wait}x",
    # Nobody reads: the buffer takes 15 keys, the rest wait in FEED.
    "FULL": "abcdefghijklmnopqrst",
    # Ctrl-Break empties the buffer and leaves the word 0000 in it; the key
    # after the wait is held, as nobody reads.
    "BREAK": "ab{Break}{Wait}c",
    "CTRL": "{Ctrl-A}{Up}{Grey-Up}{Enter}A{Alt-224}",
}

BATCH = """\
@echo off
FEED SHELL.BIN
command
FEED WAIT.BIN
SCREEN D WAIT.DMP
SCREEN K
{key_status}FEED FULL.BIN
SCREEN D FULL.DMP
FEED BREAK.BIN
SCREEN D BREAK.DMP
FEED CTRL.BIN
SCREEN D CTRL.DMP
SCREEN M 13
SCREEN D VGA.DMP
SCREEN M 03
echo KEEP
SCREEN A 1E
SCREEN D TEXT.DMP
"""


class DosTools(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="dos-tools-")
        cls.folder = cls.scratch.name
        for tool in ("FEED.COM", "SCREEN.COM"):
            shutil.copy(os.path.join(TOOLS, tool), cls.folder)
        for name, script in SCRIPTS.items():
            with open(os.path.join(cls.folder, name + ".BIN"), "wb") as out:
                out.write(dos_keys.compile_script(script))
        with open(os.path.join(cls.folder, "RUN.BAT"), "w", newline="") as out:
            out.write(BATCH.replace("\n", "\r\n").format(
                key_status=dosbox.status_lines("KEY.TXT", (0, 1, ord("x")))))
        dosbox.run(cls.folder, timeout=20)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def dump(self, name):
        with open(os.path.join(self.folder, name + ".DMP"), "rb") as file:
            return dos_keys.Dump(file.read())

    def test_keys_reach_the_shell(self):
        with open(os.path.join(self.folder, "HI.TXT"), "rb") as file:
            self.assertEqual(file.read(), b"hi\r\n")

    def test_wait_holds_keys_until_a_program_reads(self):
        self.assertEqual(self.dump("WAIT").keys, [])
        with open(os.path.join(self.folder, "KEY.TXT"), "rb") as file:
            self.assertEqual(file.read().split(), [str(ord("x")).encode()])

    def test_buffer_holds_fifteen_keys_in_order(self):
        self.assertEqual(self.dump("FULL").typed(), "abcdefghijklmno")

    def test_break_leaves_only_its_zero_word(self):
        self.assertEqual(self.dump("BREAK").keys, [0x0000])

    def test_key_words(self):
        self.assertEqual(self.dump("CTRL").keys,
                         [0x1E01, 0x4800, 0x48E0, 0x1C0D, 0x1E41, 0x00E0])

    def test_modes_and_screen(self):
        self.assertEqual(self.dump("VGA").mode, 0x13)
        text = self.dump("TEXT")
        self.assertEqual((text.mode, text.columns, text.rows), (3, 80, 25))
        self.assertEqual(text.lines(), ["KEEP"])
        self.assertEqual(text.cursor, (1, 0))
        self.assertEqual(set(b"".join(text.attributes)), {0x1E})


class KeyScripts(unittest.TestCase):
    def test_compiled_words(self):
        self.assertEqual(
            dos_keys.compile_script("-2{Enter}{Wait}{Break}{{"),
            bytes.fromhex("2d0c 3203 0d1c ffff feff 7b1a"))

    def test_unknown_key_refused(self):
        for script in ("{Ctrl-Break}", "\u00e9", "{Alt-256}"):
            with self.subTest(script=script), self.assertRaises(ValueError):
                dos_keys.compile_script(script)


if __name__ == "__main__":
    unittest.main()
