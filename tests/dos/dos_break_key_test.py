"""Ctrl-C and Ctrl-Break typed at DOSBox-X's emulated keyboard, at a prompt
and at the final wait. FEED.COM (dos_key_test.py) can only store key words
in the BIOS buffer and call INT 1Bh itself; here the keys go through the
BIOS keyboard interrupt as a person's would, and Ctrl-Break through its
break handling. Each run must end with ^C and status 255, with the key
buffer empty and every interrupt vector as it was before the run.

DOSBox-X leaves a stray ^C for the shell's next line after a break, which
would end the next program at once: every scenario runs in a session of
its own, and the screen is dumped right after the program ends.

    DOS_EMULATOR=dosbox-x python3 dos_break_key_test.py PROGRAM TOOLS_FOLDER
"""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dos_keys  # noqa: E402
import dosbox  # noqa: E402

PROGRAM, TOOLS = sys.argv[1:3]
del sys.argv[1:3]

# The package's key codes (those of GLFW) for the keys typed here.
KEY_CODES = {character: ord(character) for character in "-.0123456789"}
KEY_CODES.update(Enter=257, Ctrl=341, C=67, Pause=284)

# The typical run's result lines, kept in tests/typical_run.txt.
with open(os.path.join(os.path.dirname(__file__), "..", "typical_run.txt")) as f:
    RESULTS = f.read().splitlines()[3:]
DIALOGUE = ["Enter a", "-2", "Enter b", "0", "Enter Epsilon", "0.001"] + RESULTS

BATCH = """\
@echo off
FEED NONE.BIN
SCREEN D BEFORE.DMP
SCREEN M 03
HALVING.COM
{status}SCREEN D AFTER.DMP
"""


def typed(text):
    """Steps that type text; a newline is Enter."""
    return [["press", [KEY_CODES["Enter" if character == "\n" else character]]]
            for character in text]


def chord(*names):
    """The step that presses keys in order and releases them in reverse."""
    return [["press", [KEY_CODES[name] for name in names]]]


# The console's text is what the program wrote: a break comes once a prompt
# stands whole on the screen, as someone would press it.
CTRL_C = chord("Ctrl", "C")
CTRL_BREAK = chord("Ctrl", "Pause")
AT_PROMPT = ([["text", "Enter a \r\n"]] + typed("-2\n")
             + [["text", "Enter b \r\n"]])
AT_FINAL_WAIT = ([["text", "Enter a \r\n"]] + typed("-2\n0\n0.001\n")
                 + [["text", RESULTS[-1] + "\r\n"]])
AT_PROMPT_ROWS = ["Enter a", "-2", "Enter b", "^C"]

# name: (steps, the screen's rows, the cursor)
SCENARIOS = {
    "ctrl_c_at_a_prompt": (AT_PROMPT + CTRL_C, AT_PROMPT_ROWS, (4, 0)),
    "ctrl_break_at_a_prompt": (AT_PROMPT + CTRL_BREAK, AT_PROMPT_ROWS, (4, 0)),
    "ctrl_c_at_the_final_wait": (AT_FINAL_WAIT + CTRL_C, DIALOGUE + ["^C"], (10, 0)),
    "ctrl_break_at_the_final_wait":
        (AT_FINAL_WAIT + CTRL_BREAK, DIALOGUE + ["^C"], (10, 0)),
}


class BreakKeys(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="dos-break-")
        cls.results = {}
        for name, (steps, _, _) in SCENARIOS.items():
            folder = os.path.join(cls.scratch.name, name)
            os.mkdir(folder)
            shutil.copy(PROGRAM, os.path.join(folder, "HALVING.COM"))
            for tool in ("FEED.COM", "SCREEN.COM"):
                shutil.copy(os.path.join(TOOLS, tool), folder)
            with open(os.path.join(folder, "NONE.BIN"), "wb"):
                pass
            with open(os.path.join(folder, "RUN.BAT"), "w", newline="") as out:
                out.write(BATCH.replace("\n", "\r\n").format(
                    status=dosbox.status_lines("STATUS.TXT")))
            try:
                dosbox.run(folder, timeout=20, steps=steps)
                cls.results[name] = folder
            except dosbox.DosboxError as error:
                cls.results[name] = error

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def check(self, name):
        _, rows, cursor = SCENARIOS[name]
        folder = self.results[name]
        if isinstance(folder, Exception):
            self.fail(str(folder))

        def read(file):
            with open(os.path.join(folder, file), "rb") as data:
                return data.read()

        self.assertEqual(read("STATUS.TXT").decode().split(), ["255"])
        before = dos_keys.Dump(read("BEFORE.DMP"))
        after = dos_keys.Dump(read("AFTER.DMP"))
        self.assertEqual(after.lines(), rows, "the screen")
        self.assertEqual(after.cursor, cursor)
        self.assertEqual(after.keys, [], "keys left in the buffer")
        # A mode set points INT 43h at the new mode's font: the video BIOS
        # owns it.
        changed = [f"{vector:02X}h" for vector in range(256)
                   if before.vectors[vector] != after.vectors[vector]
                   and vector != 0x43]
        self.assertEqual(changed, [], "interrupt vectors changed by the run")


for scenario_name in SCENARIOS:
    setattr(BreakKeys, "test_" + scenario_name,
            lambda self, name=scenario_name: self.check(name))

if __name__ == "__main__":
    unittest.main()
