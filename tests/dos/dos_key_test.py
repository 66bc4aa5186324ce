"""The DOS build at the DOSBox keyboard: scenarios typed into the BIOS
keyboard buffer by FEED.COM, each checked by the screen, the cursor and the
video mode that SCREEN.COM dumps after the run, the exit status, the keys
left in the buffer and the interrupt vectors against those before any run.

All scenarios run one after the other in one DOSBox session. If one hangs,
the session times out; that scenario fails as hung and the rest run in a
new session.

    python3 dos_key_test.py PROGRAM TOOLS_FOLDER
"""

import dataclasses
import os
import re
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dos_keys  # noqa: E402
import dosbox  # noqa: E402

PROGRAM, TOOLS = sys.argv[1:3]
del sys.argv[1:3]

# The typical run's result lines, kept in tests/typical_run.txt.
with open(os.path.join(os.path.dirname(__file__), "..", "typical_run.txt")) as f:
    RESULTS = f.read().splitlines()[3:]
KEYS = "-2{Enter}0{Enter}0.001{Enter}"
ERROR_106 = re.compile(r"Runtime error 106 at [0-9A-F]{4}:[0-9A-F]{4}\.")


def dialogue(a="-2", b="0", epsilon="0.001"):
    """The screen rows of a whole run (trailing blanks cut) with these
    lines typed."""
    return ["Enter a", a, "Enter b", b, "Enter Epsilon", epsilon] + RESULTS


@dataclasses.dataclass
class Scenario:
    name: str
    keys: str  # a key script (dos_keys)
    screen: list  # every row of the screen; a row may be a pattern
    cursor: tuple
    status: int
    left: str = ""  # the keys still waiting afterwards, as text
    before: str = ""  # batch lines run first, on a clear 80x25 screen
    redirect: bool = False  # standard output to a file
    source: str = ""  # a device or file for standard input, if not the console
    output: bytes = None  # that file, or a pattern of it
    after: str = ""  # batch lines run after the dump
    files: dict = dataclasses.field(default_factory=dict)
    mode: int = 3
    attribute: int = 0x07  # of every cell in the rows written by the run


LONG_LINE = "-2 " + "x" * 123  # 126 characters
TOKEN_64 = "-" + "0" * 62 + "2"

SCENARIOS = [
    Scenario("plain run, an arrow as the final key",
             KEYS + "{Grey-Up}", dialogue(), (9, 0), 0),
    Scenario("Backspace, Ctrl-S, Escape, Ctrl-A, Ctrl-D and Ctrl-F",
             "-x{Backspace}3{Ctrl-S}2{Enter}"
             "99{Escape}1{Ctrl-A}0 001{Enter}"
             "{Ctrl-D}.{Ctrl-F}{Enter}q",
             dialogue(b="0 001"), (9, 0), 0),
    Scenario("editing keys on an empty line, recall with nothing to recall",
             "{Backspace}{Ctrl-S}{Escape}{Ctrl-A}{Ctrl-D}{Ctrl-F}-2{Enter}"
             "0 123{Ctrl-D}{Ctrl-F}{Enter}0.001{Enter}q",
             dialogue(b="0 123"), (9, 0), 0),
    Scenario("only the first 64 characters of a number count",
             TOKEN_64 + "x{Enter}0{Enter}0.001{Enter}q",
             dialogue(a=TOKEN_64 + "x"), (9, 0), 0),
    Scenario("a function key as the final key",
             KEYS + "{F12}", dialogue(), (9, 0), 0),
    Scenario("126 characters to a line, the rest refused",
             LONG_LINE + "yyyy{Backspace}zw{Enter}0{Enter}0.001{Enter}q",
             ["Enter a", LONG_LINE[:80], LONG_LINE[80:-1] + "z"]
             + dialogue()[2:], (10, 0), 0),
    Scenario("extended keys ignored, keypad arrow as the final key",
             "-{Up}{Down}{Left}{Right}{Grey-Left}{Home}{Delete}{F1}{F12}"
             "{Alt-X}2{Enter}" "0{Enter}0.001{Enter}{Up}",
             dialogue(), (9, 0), 0),
] + [
    Scenario(f"control code {key} ignored",
             f"-{{{key}}}2{{Enter}}0{{Enter}}0.001{{Enter}}q",
             dialogue(), (9, 0), 0)
    for key in ("Tab", "Ctrl-Z", "Ctrl-B", "Ctrl-Enter", "Ctrl-G", "Ctrl-V")
] + [
    Scenario("a code-page character from Alt and the keypad is typed",
             "-2 {Alt-224}{Alt-32}{Enter}0{Enter}0.001{Enter}q",
             dialogue(a="-2 \xe0"), (9, 0), 0),
    Scenario("Ctrl-C at a prompt ends the run and empties the buffer",
             "-2{Enter}{Wait}{Ctrl-C}junk",
             ["Enter a", "-2", "Enter b", "^C"], (4, 0), 255),
    Scenario("Ctrl-Break in the middle of a line",
             "-2{Wait}{Break}",
             ["Enter a", "-2^C"], (2, 0), 255),
    Scenario("Ctrl-C at the final wait",
             KEYS + "{Wait}{Ctrl-C}junk",
             dialogue() + ["^C"], (10, 0), 255),
    Scenario("Ctrl-Break at the final wait",
             KEYS + "{Wait}{Break}",
             dialogue() + ["^C"], (10, 0), 255),
    Scenario("malformed number: run-time error 106, later keys kept",
             "1,5{Enter}q",
             ["Enter a", "1,5", ERROR_106], (3, 0), 106, left="q"),
    Scenario("output to a file, the echo on the screen",
             KEYS + "q", ["-2", "0", "0.001"], (3, 0), 0, redirect=True,
             output=("Enter a \r\nEnter b \r\nEnter Epsilon \r\n"
                     + "".join(line + "\r\n" for line in RESULTS)).encode()),
    Scenario("run-time error 106 with output to a file",
             "1,5{Enter}", ["1,5"], (1, 0), 106, redirect=True,
             output=re.compile(rb"Enter a \r\nRuntime error 106 at "
                               rb"[0-9A-F]{4}:[0-9A-F]{4}\.\r\n")),
    # DOS reads nothing from NUL: input that has ended before the first
    # number, whatever the emulator's NUL device claims to hold.
    Scenario("input from NUL: run-time error 106 at the first prompt",
             "q", ["Enter a", ERROR_106], (2, 0), 106, left="q", source="NUL"),
    Scenario("input from NUL, output to a file",
             "q", [], (0, 0), 106, left="q", source="NUL", redirect=True,
             output=re.compile(rb"Enter a \r\nRuntime error 106 at "
                               rb"[0-9A-F]{4}:[0-9A-F]{4}\.\r\n")),
    Scenario("Ctrl-Break with output to a file: ^C on the screen",
             "-2{Enter}{Wait}{Break}", ["-2", "^C"], (2, 0), 255,
             redirect=True, output=b"Enter a \r\nEnter b \r\n"),
    Scenario("VGA graphics mode switched to text mode 3",
             KEYS + "q", dialogue(), (9, 0), 0, before="SCREEN M 13"),
    Scenario("CGA graphics mode switched to text mode 3",
             KEYS + "q", dialogue(), (9, 0), 0, before="SCREEN M 06"),
    Scenario("a text screen is kept, with its colours",
             KEYS + "q", ["KEEP THIS LINE"] + dialogue(), (10, 0), 0,
             before="echo KEEP THIS LINE\r\nSCREEN A 1E", attribute=0x1E),
    Scenario("a full screen scrolls up",
             KEYS + "q", [f"LINE {line}" for line in range(16, 31)] + dialogue(),
             (24, 0), 0,
             before="\r\n".join(f"echo LINE {line}" for line in range(1, 31))),
    Scenario("40-column text mode is kept",
             KEYS + "q", dialogue(), (9, 0), 0, before="SCREEN M 01", mode=1),
    Scenario("keys typed after the final key reach the shell",
             KEYS + "qecho ok>TYPED.TXT{Enter}exit{Enter}",
             dialogue(), (9, 0), 0, left=None, after="command",
             files={"TYPED.TXT": b"ok\r\n"}),
]


def batch_lines(number, scenario):
    """The batch lines of one scenario; its files are named by number."""
    tag = f"{number:02d}"
    lines = ["SCREEN M 03", scenario.before, f"FEED K{tag}.BIN",
             "HALVING.COM" + (f" < {scenario.source}" if scenario.source else "")
             + (f" > O{tag}.TXT" if scenario.redirect else ""),
             dosbox.status_lines(f"S{tag}.TXT").rstrip("\r\n"),
             f"SCREEN D A{tag}.DMP", scenario.after, f"echo done>D{tag}.TXT"]
    return "".join(line + "\r\n" for line in lines if line)


def run_scenarios(folder):
    """Runs every scenario; gives those that did not end, with the reason.
    Each session starts with an empty script and a dump of the interrupt
    vectors as they are before any run. After three hangs the rest is left
    out: the program is broken enough to show."""
    not_ended = {}
    first = 0
    while first < len(SCENARIOS):
        if len(not_ended) == 3:
            not_ended.update((number, "left out after three hangs")
                             for number in range(first, len(SCENARIOS)))
            break
        batch = (f"@echo off\r\nFEED NONE.BIN\r\nSCREEN D R{first:02d}.DMP\r\n"
                 + "".join(batch_lines(number, SCENARIOS[number])
                           for number in range(first, len(SCENARIOS))))
        with open(os.path.join(folder, "RUN.BAT"), "w", newline="") as out:
            out.write(batch)
        try:
            # A scenario takes about 0.1 s.
            dosbox.run(folder, timeout=5 + (len(SCENARIOS) - first) / 2)
            break
        except dosbox.DosboxError:
            while os.path.exists(os.path.join(folder, f"D{first:02d}.TXT")):
                first += 1
            not_ended[first] = "hung: DOSBox timed out in it"
            first += 1
    return not_ended


class DosKeys(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="dos-keys-")
        cls.folder = cls.scratch.name
        shutil.copy(PROGRAM, os.path.join(cls.folder, "HALVING.COM"))
        for tool in ("FEED.COM", "SCREEN.COM"):
            shutil.copy(os.path.join(TOOLS, tool), os.path.join(cls.folder, tool))
        for number, scenario in enumerate(SCENARIOS):
            with open(os.path.join(cls.folder, f"K{number:02d}.BIN"), "wb") as out:
                out.write(dos_keys.compile_script(scenario.keys))
        with open(os.path.join(cls.folder, "NONE.BIN"), "wb"):
            pass
        cls.not_ended = run_scenarios(cls.folder)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def read(self, name):
        path = os.path.join(self.folder, name)
        if not os.path.exists(path):
            self.fail(f"{name} was not written")
        with open(path, "rb") as file:
            return file.read()

    def check(self, number):
        scenario = SCENARIOS[number]
        if number in self.not_ended:
            self.fail(self.not_ended[number])
        tag = f"{number:02d}"
        status = self.read(f"S{tag}.TXT").decode().strip()
        session = max(first for first in range(number + 1) if os.path.exists(
            os.path.join(self.folder, f"R{first:02d}.DMP")))
        before = dos_keys.Dump(self.read(f"R{session:02d}.DMP"))
        after = dos_keys.Dump(self.read(f"A{tag}.DMP"))
        rows = after.lines()
        # A pattern row stands for the row seen where it matches, so the
        # comparison shows every other difference.
        expected = [
            seen if not isinstance(row, str) and seen is not None
            and row.fullmatch(seen) else
            row if isinstance(row, str) else row.pattern
            for row, seen in zip(scenario.screen,
                                 rows + [None] * len(scenario.screen))
        ]
        self.assertEqual(rows, expected, "the screen")
        screen = "\n".join(rows)
        self.assertEqual(after.cursor, scenario.cursor, f"screen:\n{screen}")
        self.assertEqual(after.mode, scenario.mode)
        self.assertEqual(status, str(scenario.status))
        if scenario.left is not None:
            self.assertEqual(after.typed(), scenario.left, after.keys)
        # As before the session's first run (a vector left behind by a run
        # would look the same before and after the next one). A mode set
        # points INT 43h at the new mode's font: the video BIOS owns it.
        changed = [f"{vector:02X}h" for vector in range(256)
                   if before.vectors[vector] != after.vectors[vector]
                   and vector != 0x43]
        self.assertEqual(changed, [], "interrupt vectors changed by a run")
        written = [row for row, text in enumerate(rows)
                   if text and not text.startswith(("KEEP", "LINE"))]
        for row in written:
            self.assertEqual(set(after.attributes[row]), {scenario.attribute},
                             f"attributes of row {row}")
        if isinstance(scenario.output, bytes):
            self.assertEqual(self.read(f"O{tag}.TXT"), scenario.output)
        elif scenario.output is not None:
            self.assertRegex(self.read(f"O{tag}.TXT"), scenario.output)
        for name, content in scenario.files.items():
            self.assertEqual(self.read(name), content)


def add_test(number):
    name = "test_%02d_" % number + re.sub(r"\W+", "_", SCENARIOS[number].name)
    setattr(DosKeys, name, lambda self: self.check(number))


for scenario_number in range(len(SCENARIOS)):
    add_test(scenario_number)

if __name__ == "__main__":
    unittest.main()
