"""Drives the program through a pseudo-terminal, key by key, as a person at
a terminal would."""

import ctypes
import fcntl
import json
import os
import platform
import pty
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import unittest

import pexpect

# Usage: terminal_test.py [--group CLASS] [PROGRAM...]: the tests of one
# class (a ctest entry each), and the program as a command, such as qemu
# and a build for another processor.
ARGUMENTS = sys.argv[1:]
GROUP = None
if ARGUMENTS[:1] == ["--group"]:
    GROUP, ARGUMENTS = ARGUMENTS[1], ARGUMENTS[2:]
PROGRAM = ARGUMENTS or ["build/release/interval-halving"]
del sys.argv[1:]
# The same, as a shell types it.
PROGRAM_LINE = shlex.join(PROGRAM)
UNDER_EMULATOR = os.path.basename(PROGRAM[0]).startswith("qemu-")

# Runs the program on the terminal it is given and reports the terminal
# settings before and after, the program's status, and any input it left.
# Its options: signals the program starts with ignored, output and local
# flags to clear on the terminal first, a file for standard output, and whether
# standard input is the terminal opened for reading only, with no
# descriptor left to open another, and a limit on the stack in KiB.
WRAPPER = r"""
import fcntl, json, os, resource, signal, struct, sys, termios, tty
options = json.loads(sys.argv[1])
if options["clear_oflag"] or options["clear_lflag"]:
    settings = termios.tcgetattr(0)
    settings[1] &= ~options["clear_oflag"]
    settings[3] &= ~options["clear_lflag"]
    termios.tcsetattr(0, termios.TCSANOW, settings)
before = termios.tcgetattr(0)
go_read, go_write = os.pipe()
pid = os.fork()
if pid == 0:
    for sig in (signal.SIGPIPE, signal.SIGINT):  # as a shell starts programs
        signal.signal(sig, signal.SIG_DFL)
    for sig in options["ignore"]:
        signal.signal(sig, signal.SIG_IGN)
    if options["stdout"]:
        os.dup2(os.open(options["stdout"], os.O_WRONLY | os.O_CREAT | os.O_TRUNC), 1)
    if options["stack_kib"]:
        limit = options["stack_kib"] * 1024
        resource.setrlimit(resource.RLIMIT_STACK, (limit, limit))
    if options["read_only_input"]:  # the terminal for reading only, and no
        os.dup2(os.open(os.ttyname(0), os.O_RDONLY), 0)  # descriptor left
        resource.setrlimit(resource.RLIMIT_NOFILE, (3, 3))
    os.read(go_read, 1)  # start only once the PID line is out
    os.execvp(sys.argv[2], sys.argv[2:])
print("PID", pid, flush=True)
os.write(go_write, b"x")
_, status = os.waitpid(pid, 0)
status = -os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status)
after = termios.tcgetattr(0)
tty.setcbreak(0, termios.TCSANOW)  # without flushing what was left
queued = struct.unpack("i", fcntl.ioctl(0, termios.FIONREAD, bytes(4)))[0]
left = os.read(0, queued) if queued else b""
termios.tcsetattr(0, termios.TCSANOW, before)
print("STATUS", status, "SAME" if before == after else "CHANGED", "LEFT", left.hex() or "-", flush=True)
"""

ESC = "\x1b"
END_LINE = re.compile(rb"STATUS (-?\d+) (\w+) LEFT (\S+)\r?\n")  # the wrapper's
ERROR_LINE = re.compile(rb"Runtime error (\d{3}) at [0-9A-F]{4}:[0-9A-F]{4}\.\r+\n")


def has_interpreter(path):
    """Whether an ELF program names a loader (PT_INTERP): it is linked to
    shared libraries."""
    with open(path, "rb") as f:
        image = f.read()
    wide = image[4] == 2
    order = "<" if image[5] == 1 else ">"
    if wide:
        table, size, count = struct.unpack_from(order + "Q14xHH", image, 32)
    else:
        table, size, count = struct.unpack_from(order + "I10xHH", image, 28)
    return any(struct.unpack_from(order + "I", image, table + i * size)[0] == 3
               for i in range(count))


def fill_pipe(fd):
    """Fills a non-blocking pipe; gives how many bytes it took."""
    filled = 0
    while True:
        try:
            filled += os.write(fd, b"x" * 65536)
        except BlockingIOError:
            return filled


def read_all(fd):
    chunks = []
    while chunk := os.read(fd, 65536):
        chunks.append(chunk)
    return b"".join(chunks)


def bytes_queued(fd):
    """How many bytes wait unread in a pipe or at a terminal."""
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, bytes(4)))[0]


def wait_until(condition, what):
    for _ in range(1000):
        if condition():
            return
        time.sleep(0.01)
    raise AssertionError("never " + what)


def file_ends_with(path, text):
    try:
        with open(path, "rb") as f:
            return f.read().endswith(text)
    except FileNotFoundError:
        return False


def process_state(pid):
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0]


def blocked_in_wait_without_timeout(pid):
    """Whether the process sleeps in poll or ppoll with no timeout (x86-64
    Linux)."""
    with open("/proc/%d/syscall" % pid) as f:
        fields = f.read().split()
    if fields[0] == "running":
        return False
    number, arguments = int(fields[0]), [int(x, 16) for x in fields[1:7]]
    poll_forever = number == 7 and arguments[2] & 0xFFFFFFFF == 0xFFFFFFFF
    ppoll_forever = number == 271 and arguments[2] == 0
    return poll_forever or ppoll_forever


class SystemCalls:
    """The system calls that a process makes meanwhile, as strace sees
    them (none seen where strace cannot be had)."""

    def __init__(self, pid):
        self.pid = pid
        self.made = []

    def __enter__(self):
        self.tracer = None
        if UNDER_EMULATOR or shutil.which("strace") is None:
            return self
        self.log = tempfile.NamedTemporaryFile("r")
        self.tracer = subprocess.Popen(
            ["strace", "-p", str(self.pid), "-o", self.log.name],
            stderr=subprocess.PIPE, text=True)
        self.tracer.stderr.readline()  # "Process N attached"
        return self

    def __exit__(self, *exception):
        if self.tracer is not None:
            self.tracer.send_signal(signal.SIGINT)
            self.tracer.wait()
            self.tracer.stderr.close()
            # Signals are reported between "---", calls by their names.
            self.made = [line for line in self.log.read().splitlines()
                         if not line.startswith("---")]
            self.log.close()


PR_SET_CHILD_SUBREAPER = 36


def parent_of(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return int(f.read().rsplit(")", 1)[1].split()[1])
    except FileNotFoundError:
        return None


def end_of(pid):
    """The status of a child that ends within 5 s (minus the signal that
    ended it); None if it goes on."""
    for _ in range(500):
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return -os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status)
        time.sleep(0.01)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    return None


def context_switches(pid):
    """How often the process has given up or been taken off its processor:
    it changes with every system call that waits."""
    with open("/proc/%d/status" % pid) as f:
        return [line for line in f if "ctxt_switches" in line]


def wait_for_state(pid, state):
    """Waits until the process is in `state` (such as "T", stopped)."""
    wait_until(lambda: process_state(pid) == state,
               "process %d in state %s" % (pid, state))


def input_queued(pid):
    """How many bytes wait unread at the terminal of the process."""
    fd = os.open(os.readlink("/proc/%d/fd/0" % pid),
                 os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, bytes(4)))[0]
    finally:
        os.close(fd)


def waiting(pid):
    """Whether the process sleeps in a wait with every signal sent to it
    handled."""
    try:
        with open("/proc/%d/status" % pid) as f:
            fields = dict(line.split(":", 1) for line in f if ":" in line)
    except FileNotFoundError:  # ended
        return False
    return (fields["State"].split()[0] == "S" and int(fields["SigPnd"], 16) == 0
            and int(fields["ShdPnd"], 16) == 0)


def wait_until_waiting(pid):
    """Waits until the process has read every key sent and waits for more."""
    wait_until(lambda: input_queued(pid) == 0 and waiting(pid),
               "process %d waiting with its input read" % pid)


class Session:
    """The program at a terminal, with its settings checked at the end."""

    def __init__(self, ignore=(), clear_oflag=0, clear_lflag=0, stdout=None,
                 read_only_input=False, stack_kib=0, traced=False):
        options = {"ignore": [int(sig) for sig in ignore],
                   "clear_oflag": clear_oflag, "clear_lflag": clear_lflag,
                   "stdout": stdout,
                   "read_only_input": read_only_input, "stack_kib": stack_kib}
        # Traced, each ioctl (every terminal call) returns 5 ms late.
        tracer = ["strace", "-o", "/dev/null", "-e", "trace=ioctl",
                  "-e", "inject=ioctl:delay_exit=5000"] if traced else []
        self.child = pexpect.spawn(
            sys.executable,
            ["-c", WRAPPER, json.dumps(options)] + tracer + PROGRAM,
            timeout=5, dimensions=(24, 200))
        # Each key goes out as it is typed, and a session that has ended is
        # closed at once.
        self.child.delaybeforesend = None
        self.child.delayafterclose = self.child.ptyproc.delayafterclose = 0
        self.child.expect(rb"PID (\d+)\r?\n")
        self.pid = int(self.child.match.group(1))
        if stdout is None and not stack_kib:
            self.child.expect_exact(b"Enter a \r\n")
        if traced:
            with open("/proc/%d/task/%d/children" % (self.pid, self.pid)) as f:
                self.pid = int(f.read().split()[0])

    def type(self, keys):
        self.child.send(keys)

    def expect(self, text):
        self.child.expect_exact(text.encode() if isinstance(text, str) else text)

    def finish(self):
        """Everything written until the program ended, its status, whether
        the terminal settings came back, and the input it left unread."""
        self.child.expect(END_LINE)
        shown = self.child.before
        status, same, left = self.child.match.groups()
        self.child.expect(pexpect.EOF)
        return shown, int(status), same == b"SAME", left.decode()


def answer(session, a, b, epsilon):
    session.type(a + "\r")
    session.expect(a + "\r\nEnter b \r\n")
    session.type(b + "\r")
    session.expect(b + "\r\nEnter Epsilon \r\n")
    session.type(epsilon + "\r")
    session.expect(epsilon + "\r\n")


# The typical run's result lines, kept in tests/typical_run.txt.
with open(os.path.join(os.path.dirname(__file__), "..", "typical_run.txt")) as f:
    TYPICAL = "".join(line + "\r\n" for line in f.read().splitlines()[3:])


class DialogueAtTerminal(unittest.TestCase):

    def test_typical_run_and_any_final_key(self):
        for final in ["x", ESC + "[A", ESC + "[1;5C", ESC + "OP", ESC + "[15~", ESC]:
            with self.subTest(final=final.encode()):
                s = Session()
                answer(s, "-2", "0", "0.001")
                s.expect(TYPICAL)
                s.type(final)
                shown, status, same, left = s.finish()
                self.assertEqual(shown, b"")  # the key is not echoed
                self.assertEqual((status, same, left), (0, True, "-"))

    def test_keys_of_the_line_editor(self):
        # (keys typed at "Enter a", each with its echo, awaited before the
        # next key, so that no Escape joins the key after it; the value it
        # reads as).
        cases = [
            ([("12", "12"), ("\x7f", "\b \b")], "1"),
            ([("12", "12"), ("\x08", "\b \b")], "1"),
            ([("12", "12"), ("\x13", "\b \b")], "1"),
            ([("\x7f", ""), ("3", "3")], "3"),  # nothing to remove on an empty line
            ([("99", "99"), (ESC, "\b \b\b \b"), ("5", "5")], "5"),
            ([("99", "99"), ("\x01", "\b \b\b \b"), ("5", "5")], "5"),
            ([("4", "4"), ("\x1a\x02\x10\x16\x1c\t\x00\n", "")], "4"),
            ([("4", "4"), (ESC + "[A" + ESC + "[D" + ESC + "[3~" + ESC + "[1;2H"
                           + ESC + "OQ" + ESC + "[20~" + ESC + "x", "")], "4"),
            ([("é", "é"), ("\x7f", "\b \b"), ("6", "6")], "6"),
        ]
        for steps, value in cases:
            with self.subTest(keys=[keys for keys, _ in steps]):
                s = Session()
                for keys, echo in steps:
                    s.type(keys)
                    s.expect(echo)
                s.type("\r")
                s.expect("\r\nEnter b \r\n")
                s.type("%s\r" % value)
                s.expect("%s\r\nEnter Epsilon \r\n" % value)
                s.type("1E30\r")
                s.expect("1E30\r\nOptimum point= ")
                s.child.expect(rb"(\S+)\r\n")
                point = s.child.match.group(1)
                s.type("q")
                self.assertEqual(s.finish()[1], 0)
                self.assertAlmostEqual(float(point), float(value))

    def test_recalling_the_previous_line(self):
        s = Session()
        s.type("-1.5\r")
        s.expect("-1.5\r\nEnter b \r\n")
        s.type("\x04\x04\x06\r")  # "-", "1", then ".5"
        s.expect("-1.5\r\nEnter Epsilon \r\n")
        s.type("2\x06\r")  # from position 1: "1.5"
        s.expect("21.5\r\n")
        s.expect("Optimum point= -1.5000000000E+00\r\n")
        s.type("q")
        self.assertEqual(s.finish()[1], 0)

    def test_line_holds_at_most_126_characters(self):
        s = Session()
        s.type("0" * 130 + "\r")
        s.expect("0" * 126 + "\r\nEnter b \r\n")
        s.type("0" * 125 + "é\r")  # two bytes do not fit in the last one
        s.expect("0" * 125 + "\r\nEnter Epsilon \r\n")
        s.type("1\r")
        s.expect("Optimum point=  0.0000000000E+00")
        s.type("q")
        self.assertEqual(s.finish()[1], 0)

    def test_break_key_in_each_waiting_state(self):
        for answered in [[], ["-2"], ["-2", "0"], ["-2", "0", "0.001"]]:
            for how in ["key", "signal"]:
                with self.subTest(answered=answered, how=how):
                    s = Session()
                    prompts = ["Enter b \r\n", "Enter Epsilon \r\n", TYPICAL]
                    for value, prompt in zip(answered, prompts):
                        s.type(value + "\r")
                        s.expect(value + "\r\n" + prompt)
                    if len(answered) < 3:  # a key would end the final wait
                        s.type("12")
                        s.expect("12")
                    if how == "key":
                        s.type("\x03")
                    else:
                        os.kill(s.pid, signal.SIGINT)
                    shown, status, same, left = s.finish()
                    self.assertEqual(shown, b"^C\r\n")
                    self.assertEqual((status, same, left), (255, True, "-"))

    def test_break_key_typed_ahead_strikes_at_the_next_write(self):
        # Pasted behind the answers, it was pressed before the next prompt.
        # The paste comes once the program waits for its first key, after
        # its look for a break typed ahead of the first prompt.
        s = Session()
        wait_until_waiting(s.pid)
        s.type("-2\r0\r0.001\r\x03")
        shown, status, same, left = s.finish()
        self.assertEqual(shown, b"-2\r\nEnter b \r\n^C\r\n")
        self.assertEqual((status, same, left), (255, True, "-"))

    def test_break_drops_keys_typed_ahead(self):
        s = Session()
        s.type("12")
        s.expect("12")
        os.kill(s.pid, signal.SIGSTOP)  # so that the keys wait in the terminal
        wait_for_state(s.pid, "T")
        s.type("zz")
        wait_until(lambda: input_queued(s.pid) == 2, "both keys at the terminal")
        os.kill(s.pid, signal.SIGINT)
        os.kill(s.pid, signal.SIGCONT)
        shown, status, same, left = s.finish()
        self.assertEqual(shown, b"^C\r\n")
        self.assertEqual((status, same, left), (255, True, "-"))

    def test_run_time_errors_at_a_terminal(self):
        for inputs, code in [(["1,5"], 106), (["-2", "1E39"], 106),
                             (["-1E13", "1E13", "1"], 205)]:
            with self.subTest(inputs=inputs):
                s = Session()
                for value in inputs:
                    s.type(value + "\r")
                    s.expect(value + "\r\n")
                shown, status, same, left = s.finish()
                match = ERROR_LINE.search(shown)
                self.assertIsNotNone(match, shown)
                self.assertEqual(int(match.group(1)), code)
                self.assertEqual((status, same), (code, True))

    def test_terminal_restored_after_signals_from_outside(self):
        # Every signal whose default action ends the process.
        for sig in [signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGSEGV,
                    signal.SIGABRT, signal.SIGPIPE, signal.SIGALRM, signal.SIGUSR1,
                    signal.SIGUSR2, signal.SIGPROF, signal.SIGVTALRM, signal.SIGIO,
                    signal.SIGPWR, signal.SIGSTKFLT, signal.SIGXCPU, signal.SIGSYS,
                    # The C library's own, below its SIGRTMIN: 32 and 33
                    # in glibc (SIGRTMIN 34), 32 to 34 in musl (SIGRTMIN 35).
                    32, 33, 34,
                    35, 39, signal.SIGRTMAX]:
            with self.subTest(signal=sig):
                # qemu's user mode keeps the first real-time signals for
                # itself and shifts the guest's up: 34 and 35 from outside end
                # qemu, not the program, which has no chance to restore.
                # Signals 32 and 33 sent to qemu reach its own C library,
                # which keeps them, and never the program.
                if UNDER_EMULATOR and sig in (32, 33, 34, 35):
                    self.skipTest("signal %d is qemu's own" % sig)
                s = Session()
                s.type("12")
                s.expect("12")
                os.kill(s.pid, sig)
                shown, status, same, left = s.finish()
                self.assertEqual(status, -sig)
                self.assertTrue(same)

    def test_terminal_restored_on_a_stack_nearly_full(self):
        # A stack of 9 KiB: the program often overflows it before it takes
        # the terminal, and a handler run on it has no room; where it does
        # wait, a signal from outside then finds it so.
        if UNDER_EMULATOR:
            self.skipTest("the limit would be qemu's own stack's")
        for trial in range(20):
            with self.subTest(trial=trial):
                s = Session(stack_kib=9)
                if s.child.expect([rb"Enter a \r\n", END_LINE]) == 0:
                    try:
                        os.kill(s.pid, signal.SIGTERM)
                    except ProcessLookupError:  # it overflowed meanwhile
                        pass
                    s.child.expect(END_LINE)
                status, same = s.child.match.group(1, 2)
                self.assertIn(int(status), (-signal.SIGTERM, -signal.SIGSEGV))
                self.assertEqual(same, b"SAME")

    def test_stopped_and_continued_keeps_raw_mode(self):
        # The wrapper's process group has no shell controlling it, so the
        # kernel discards a SIGTSTP: no SIGCONT follows that one.
        for stop, send_continue in [(signal.SIGTSTP, True), (signal.SIGSTOP, True),
                                    (signal.SIGTSTP, False)]:
            with self.subTest(stop=stop, send_continue=send_continue):
                s = Session()
                s.type("7")
                s.expect("7")
                os.kill(s.pid, stop)
                if stop == signal.SIGSTOP:
                    wait_for_state(s.pid, "T")
                else:
                    wait_until_waiting(s.pid)
                if send_continue:
                    os.kill(s.pid, signal.SIGCONT)
                    wait_until_waiting(s.pid)
                s.type("\x01")  # raw: erases the 7; cooked would echo ^A
                s.expect("\b \b")
                s.type("5\x7f")  # and Backspace is the program's, not the terminal's
                s.expect("5\b \b")
                s.type("\x03")
                shown, status, same, left = s.finish()
                self.assertEqual((status, same), (255, True))

    def test_signals_ignored_at_start_stay_ignored(self):
        s = Session(ignore=[signal.SIGINT, signal.SIGHUP, signal.SIGTERM])
        for sig in [signal.SIGINT, signal.SIGHUP, signal.SIGTERM]:
            os.kill(s.pid, sig)
        s.type("3")
        s.expect("3")
        s.type("\x03")  # the break key is read as a key all the same
        shown, status, same, left = s.finish()
        self.assertEqual((shown, status, same), (b"^C\r\n", 255, True))

    def test_output_processing_on_whatever_was_found(self):
        # Without output processing a line feed would not return the cursor.
        s = Session(clear_oflag=termios.OPOST)
        answer(s, "-2", "0", "0.001")
        s.expect(TYPICAL)
        s.type("q")
        self.assertEqual(s.finish()[1:3], (0, True))

    def test_pasted_lines_with_cr_lf(self):
        s = Session()
        s.type("-2\r\n0\r\n0.001\r\n")
        s.expect("-2\r\nEnter b \r\n0\r\nEnter Epsilon \r\n0.001\r\n" + TYPICAL)
        wait_until_waiting(s.pid)  # the last LF belongs to its Enter
        self.assertEqual(process_state(s.pid), "S")
        s.type("q")
        shown, status, same, left = s.finish()
        self.assertEqual((shown, status, same, left), (b"", 0, True, "-"))

    def test_line_feed_is_no_enter_but_ends_the_final_wait(self):
        # Enter sends CR; a lone LF comes from Ctrl-J, which the prompts
        # ignore like any other control code.
        s = Session()
        s.type("-\n2\r")
        s.expect("-2\r\nEnter b \r\n")
        s.type("0\r")
        s.expect("Enter Epsilon \r\n")
        s.type("0.001\r")
        s.expect(TYPICAL)
        s.type("\n")  # typed on its own, after its Enter
        shown, status, same, left = s.finish()
        self.assertEqual((shown, status, same, left), (b"", 0, True, "-"))

    def test_latin1_byte_ends_the_final_wait(self):
        s = Session()
        answer(s, "-2", "0", "0.001")
        s.expect(TYPICAL)
        s.type(b"\xe9")  # a UTF-8 lead byte whose continuation never comes
        shown, status, same, left = s.finish()
        self.assertEqual((shown, status, same, left), (b"", 0, True, "-"))

    def test_keys_at_the_terminal_when_output_goes_elsewhere(self):
        with tempfile.TemporaryDirectory() as folder:
            log = os.path.join(folder, "log")
            s = Session(stdout=log)
            s.type("9")
            s.expect("9")  # the echo, on the terminal
            s.type(ESC)
            s.expect("\b \b")
            s.type("\x04-2\r0\r0.001\r")
            s.expect("-2\r\n0\r\n0.001\r\n")
            wait_until(lambda: file_ends_with(log, b"Iteration steps=  1.1000000000E+01\n"),
                       "the last result")
            s.type("q")  # one key, no Enter
            shown, status, same, left = s.finish()
            self.assertEqual((shown, status, same, left), (b"", 0, True, "-"))
            with open(log, "rb") as f:
                self.assertEqual(f.read(), b"Enter a \nEnter b \nEnter Epsilon \n"
                                 + TYPICAL.replace("\r\n", "\n").encode())

    def test_no_echo_when_the_terminal_cannot_be_written(self):
        # With three descriptors, nothing that must open a file before the
        # program runs can start: not qemu, nor the loader of a program
        # linked to shared libraries (the sanitizers' builds).
        if UNDER_EMULATOR or has_interpreter(PROGRAM[0]):
            self.skipTest("the program cannot start with three descriptors")
        with tempfile.TemporaryDirectory() as folder:
            log = os.path.join(folder, "log")
            s = Session(stdout=log, read_only_input=True)
            # The first prompt is written once the terminal is raw: keys
            # typed before would be read as the terminal's own settings
            # make them (Enter as a line feed).
            wait_until(lambda: file_ends_with(log, b"Enter a \n"), "the first prompt")
            s.type("-2\r0\r0.001\r")
            wait_until(lambda: file_ends_with(log, b"Iteration steps=  1.1000000000E+01\n"),
                       "the last result")
            s.type("q")
            shown, status, same, left = s.finish()
            self.assertEqual((shown, status, same, left), (b"", 0, True, "-"))
            with open(log, "rb") as f:
                self.assertEqual(f.read(), b"Enter a \nEnter b \nEnter Epsilon \n"
                                 + TYPICAL.replace("\r\n", "\n").encode())

    def test_waiting_has_no_timeout(self):
        # At a key, and again after a lone Escape's short wait, the program
        # sleeps in one wait with no timeout: nothing wakes it to look.
        if UNDER_EMULATOR or platform.machine() != "x86_64":
            self.skipTest("reads the system call numbers of x86-64 Linux")
        s = Session()
        for keys in ["", ESC]:
            with self.subTest(keys=keys):
                s.type(keys)
                wait_until_waiting(s.pid)
                wait_until(lambda: blocked_in_wait_without_timeout(s.pid),
                           "waiting without a timeout")
        s.type("\x03")
        self.assertEqual(s.finish()[1], 255)

    def test_no_enter_lost_to_a_discarded_stop(self):
        # The wrapper leads its session, as under setsid or a new tmux
        # session: the system discards the stop signals, and raw mode stays
        # through them. In the found settings an Enter would become a LF,
        # which a prompt ignores; echo is off there, so such an Enter would
        # show no line break. Each of the program's terminal calls is held
        # up for 5 ms (under strace), so that the Enter is typed while the
        # found settings are in force, if they ever are.
        if UNDER_EMULATOR or shutil.which("strace") is None:
            self.skipTest("needs strace, on the program itself")
        s = Session(clear_lflag=termios.ECHO, traced=True)
        for sig in [signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU]:
            for trial in range(50):
                os.kill(s.pid, sig)
                while not waiting(s.pid):
                    settings = termios.tcgetattr(s.child.child_fd)
                    if settings[3] & termios.ICANON:
                        break  # given back: type now
                s.type("\r")  # a blank line: only its line break echoed
                if s.child.expect_exact([b"\r\n", pexpect.TIMEOUT], timeout=2):
                    self.fail("Enter lost after %s, try %d" % (sig.name, trial))
        s.type("-2\r")
        s.expect("-2\r\nEnter b \r\n")
        s.type("\x03")
        shown, status, same, left = s.finish()
        self.assertEqual((status, same), (255, True))

    def test_continue_without_a_stop_draws_nothing(self):
        s = Session()
        s.type("5")
        s.expect("5")
        for _ in range(100):
            os.kill(s.pid, signal.SIGCONT)
            wait_until_waiting(s.pid)
        s.type("\r")
        s.expect("\r\nEnter b \r\n")
        self.assertEqual(s.child.before, b"")
        s.type("\x03")
        self.assertEqual(s.finish()[1], 255)

    def test_terminal_going_away_ends_the_run(self):
        pid, master = pty.fork()
        if pid == 0:
            os.execvp(PROGRAM[0], PROGRAM)
        os.read(master, 100)
        os.close(master)
        for _ in range(200):
            done, status = os.waitpid(pid, os.WNOHANG)
            if done:
                break
            time.sleep(0.01)
        else:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            self.fail("the program did not end when its terminal went away")


class ClosedStandardStreams(unittest.TestCase):
    """A closed standard input is input that has ended, a closed standard
    output a write error, also when SIGINT is ignored as for a `&` job."""

    def test_closed_streams_through_pipes(self):
        error = "interval-halving: write error: Bad file descriptor\n"
        for redirections, status, out, err in [
                ("<&-", 106, "Enter a \nRuntime error 106", ""),
                ("<&- >&-", 74, "", error),
                ("</dev/null >&-", 74, "", error)]:
            with self.subTest(redirections=redirections):
                done = subprocess.run(
                    ["sh", "-c", "exec %s %s" % (PROGRAM_LINE, redirections)],
                    capture_output=True, text=True, timeout=5,
                    preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_IGN))
                self.assertEqual((done.returncode, done.stderr), (status, err))
                self.assertTrue(done.stdout.startswith(out), done.stdout)


class NonBlockingStreams(unittest.TestCase):
    """Pipes inherited non-blocking: output full for a moment is waited
    for, not a write error, and input is read as it comes."""

    def run_with_full_output(self, given):
        out_read, out_write = os.pipe()
        in_read, in_write = os.pipe()
        for fd in (out_write, in_read):
            os.set_blocking(fd, False)
        filled = fill_pipe(out_write)
        child = subprocess.Popen(PROGRAM, stdin=in_read, stdout=out_write)
        os.close(out_write)
        os.close(in_read)
        # The first write finds no room and waits for it.
        wait_until(lambda: waiting(child.pid), "waiting for room")
        shown = []
        reader = threading.Thread(target=lambda: shown.append(read_all(out_read)))
        reader.start()
        for part in given:  # input comes a piece at a time
            try:
                os.write(in_write, part.encode())
            except BrokenPipeError:  # it has ended already
                break
            wait_until(lambda: child.poll() is not None or
                       (bytes_queued(in_write) == 0 and waiting(child.pid)),
                       "the piece read")
        os.close(in_write)
        reader.join()
        os.close(out_read)
        return child.wait(timeout=5), shown[0][filled:]

    def test_break_while_output_waits_for_room(self):
        # A pipe that never drains: the break ends the run all the same,
        # blocking output or not.
        for blocking in [True, False]:
            with self.subTest(blocking=blocking):
                out_read, out_write = os.pipe()
                os.set_blocking(out_write, False)
                fill_pipe(out_write)
                os.set_blocking(out_write, blocking)
                child = subprocess.Popen(PROGRAM, stdin=subprocess.PIPE,
                                         stdout=out_write)
                os.close(out_write)
                wait_until(lambda: waiting(child.pid), "waiting for room")
                os.kill(child.pid, signal.SIGINT)
                try:
                    status = child.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    child.kill()
                    child.wait()
                    status = None
                child.stdin.close()
                os.close(out_read)
                self.assertEqual(status, 255)

    def test_output_full_for_a_moment(self):
        status, shown = self.run_with_full_output(["-2\n0", "\n0.0", "01\n", "q"])
        self.assertEqual(status, 0)
        self.assertEqual(shown, ("Enter a \nEnter b \nEnter Epsilon \n" +
                                 TYPICAL.replace("\r\n", "\n")).encode())

    def test_error_line_when_output_is_full(self):
        status, shown = self.run_with_full_output(["1,5\n"])
        self.assertEqual(status, 106)
        self.assertRegex(shown, rb"^Enter a \nRuntime error 106 at [0-9A-F]{4}:[0-9A-F]{4}\.\r\n$")


class BreakAtTheEndOfPipedInput(unittest.TestCase):
    """Ctrl-C at `cat | interval-halving` ends both at once: the end of
    input from the dead writer must not win over the break."""

    def test_break_then_end_of_input(self):
        # The break reaches `cat` and the program in one process group at
        # once, as from a terminal; `cat` ends, and so does the input. On one
        # processor, with the program run meanwhile only when nothing else
        # can run, `cat` has ended before the program wakes to the break.
        cpu = {min(os.sched_getaffinity(0))}

        def on_one_processor():  # and with the break, as from a shell
            os.sched_setaffinity(0, cpu)
            signal.signal(signal.SIGINT, signal.SIG_DFL)

        for given, waits_at in [("-2\n", b"Enter b \n"),
                                ("-2\n0\n0.001\n", b"Iteration steps=  1.1000000000E+01\n")]:
            for trial in range(5):
                with self.subTest(waits_at=waits_at, trial=trial):
                    cat = subprocess.Popen(["cat"], stdin=subprocess.PIPE,
                                           stdout=subprocess.PIPE, process_group=0,
                                           preexec_fn=on_one_processor)
                    child = subprocess.Popen(PROGRAM, stdin=cat.stdout,
                                             stdout=subprocess.PIPE,
                                             process_group=cat.pid,
                                             preexec_fn=on_one_processor)
                    cat.stdout.close()
                    cat.stdin.write(given.encode())
                    cat.stdin.flush()
                    shown = b""
                    while not shown.endswith(waits_at):
                        shown += child.stdout.read1(100)
                    os.sched_setscheduler(child.pid, os.SCHED_IDLE, os.sched_param(0))
                    os.killpg(cat.pid, signal.SIGINT)
                    cat.wait()
                    os.sched_setscheduler(child.pid, os.SCHED_OTHER, os.sched_param(0))
                    shown += child.stdout.read()
                    self.assertEqual(child.wait(timeout=5), 255)
                    self.assertTrue(shown.endswith(waits_at + b"^C\n"), shown)


class TypeAhead(unittest.TestCase):
    """Keys typed ahead of the end are left for the shell, as at any
    terminal program; the break drops them."""

    def run_then_read(self, keys_at_the_end, status, line_read):
        child = pexpect.spawn(
            "sh", ["-c", PROGRAM_LINE + '; echo STATUS $?; read -r line; echo "READ[$line]"'],
            timeout=5, dimensions=(24, 200))
        child.delaybeforesend = None
        child.delayafterclose = child.ptyproc.delayafterclose = 0
        child.expect_exact(b"Enter a \r\n")
        with open("/proc/%d/task/%d/children" % (child.pid, child.pid)) as f:
            pid = int(f.read().split()[0])
        for keys in keys_at_the_end[:-1]:  # each once the program waits for it
            child.send(keys)
            child.expect(rb"(Enter b |Enter Epsilon |Iteration steps= +\S+)\r\n")
        wait_until_waiting(pid)
        child.send(keys_at_the_end[-1])  # one burst
        child.expect(rb"STATUS (\d+)\r\n")
        self.assertEqual(int(child.match.group(1)), status)
        # Keys left over came in raw, so their CR is no line end here.
        child.send("after\n")
        child.expect(rb"READ\[(.*?)\]\r\n")
        self.assertEqual(child.match.group(1), line_read)
        child.expect(pexpect.EOF)

    def test_keys_after_the_end_stay_for_the_shell(self):
        # The final key is read alone: the rest of a burst typed at the
        # final wait stays, every time.
        for trial in range(5):
            with self.subTest(trial=trial):
                self.run_then_read(["-2\r", "0\r", "0.001\r", "xls\r"], 0,
                                   b"ls\rafter")
        self.run_then_read(["1,5\recho hi\r"], 106, b"echo hi\rafter")
        self.run_then_read(["12\x03echo hi\r"], 255, b"after")


class Shell:
    """An interactive shell with job control at a terminal of its own: bash,
    or dash, which puts back no terminal settings of its own when a job
    stops and so shows what the program left."""

    def __init__(self, shell="bash"):
        options = {"bash": ["--norc", "--noprofile", "-i"], "dash": ["-i"]}[shell]
        self.child = pexpect.spawn(
            shell, options, timeout=5, dimensions=(24, 200),
            env={"PS1": "$ ", "PATH": os.environ["PATH"], "TERM": "dumb"})
        self.child.delaybeforesend = None
        self.child.delayafterclose = self.child.ptyproc.delayafterclose = 0
        self.child.expect_exact("$ ")
        self.settings = self.settings_now()

    def settings_now(self):
        """The terminal's settings, apart from the shell's job reports."""
        lines = self.run("stty -g").splitlines()
        return [line for line in lines if line and not line.startswith("[")][-1]

    def run(self, command):
        """Runs a command and gives back what it printed."""
        self.child.sendline(command)
        self.child.expect_exact(command + "\r\n")
        self.child.expect_exact("$ ")
        return self.child.before.decode()

    def start_in_background(self, then=None):
        """Starts the program as a job once the shell is back at its own
        line editing, with commands to run in the job after it."""
        program = "exec " + PROGRAM_LINE if then is None else PROGRAM_LINE + "; " + then
        with tempfile.TemporaryDirectory() as folder:
            go = os.path.join(folder, "go")
            os.mkfifo(go)
            self.child.sendline("(read -r _ < %s; %s) &" % (go, program))
            self.child.expect(r"\[1\] (\d+)\r\n")
            pid = int(self.child.match.group(1))
            self.child.expect_exact("$ ")
            with open(go, "w") as f:  # once the job reads it
                f.write("\n")
            # It stops itself until brought to the foreground.
            wait_for_state(pid, "T")
        return pid

    def start_in_foreground(self):
        """Runs the program as the foreground job and gives its PID."""
        self.child.sendline(PROGRAM_LINE)
        self.child.expect_exact("Enter a \r\n")
        with open("/proc/%d/task/%d/children" % (self.child.pid, self.child.pid)) as f:
            return int(f.read().split()[0])

    def close(self):
        self.child.sendline("exit")
        self.child.expect(pexpect.EOF)


# How bash reports a job that a signal ended.
ENDED_BY = {"Terminated": signal.SIGTERM, "Hangup": signal.SIGHUP,
            "Interrupt": signal.SIGINT, "Quit": signal.SIGQUIT,
            "User defined signal 1": signal.SIGUSR1}


def ending_signal(shell, pid, said):
    """The signal that ended a process: from its zombie, or once the shell
    has reaped it, from what the shell reports, which may already be in what
    it said since the kill; None if it goes on."""
    for _ in range(250):
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (FileNotFoundError, ProcessLookupError):  # reaped meanwhile
            said += shell.run("jobs")
            for name, sig in ENDED_BY.items():
                if name in said:
                    return sig
            continue
        if fields[0] == "Z":
            return int(fields[49]) & 0x7F
        time.sleep(0.02)
    return None


class JobControl(unittest.TestCase):

    def test_background_job_ends_at_once_when_killed(self):
        # The shell continues a stopped job after TERM and HUP itself; after
        # other signals the user does.
        for sig, then in [("TERM", ""), ("HUP", ""), ("INT", "; kill -s CONT %1"),
                          ("QUIT", "; kill -s CONT %1"), ("USR1", "; kill -s CONT %1")]:
            with self.subTest(signal=sig):
                shell = Shell()
                pid = shell.start_in_background()
                # The shell hears of the stop a moment after it happens.
                wait_until(lambda: "Stopped" in shell.run("jobs"),
                           "the job reported stopped")
                said = shell.run("kill -s %s %%1%s" % (sig, then))
                self.assertEqual(ending_signal(shell, pid, said),
                                 getattr(signal, "SIG" + sig))
                self.assertEqual(shell.settings_now(), shell.settings)
                shell.close()

    def test_background_start_then_foreground_run(self):
        shell = Shell()
        # What the program leaves is seen before the shell sets its own.
        shell.start_in_background(then="echo STATUS $? $(stty -g)")
        shell.child.sendline("fg")
        shell.child.expect_exact("Enter a \r\n")
        shell.child.send("9" + ESC)  # raw mode is on: Escape erases
        shell.child.expect_exact("9\b \b")
        for value in ["-2", "0", "0.001"]:
            shell.child.send(value + "\r")
            shell.child.expect_exact(value + "\r\n")
        shell.child.expect_exact(TYPICAL)
        shell.child.send("q")
        # The settings it restores are the terminal's, captured in the
        # foreground, not those of the shell's own line editing.
        shell.child.expect(r"STATUS (\d+) (\S+)\r\n")
        status, settings = shell.child.match.groups()
        self.assertEqual((status.decode(), settings.decode()),
                         ("0", shell.settings))
        shell.close()

    def test_any_stop_from_outside_gives_the_terminal_back(self):
        # Stopped, the terminal is the shell's again, as it was. Continued,
        # it draws its prompt and the answer typed so far again below the
        # shell's lines, and reads keys raw as before.
        for name, sig in [("bash", signal.SIGTSTP), ("dash", signal.SIGTSTP),
                          ("dash", signal.SIGTTIN), ("dash", signal.SIGTTOU)]:
            with self.subTest(shell=name, signal=sig):
                shell = Shell(name)
                pid = shell.start_in_foreground()
                shell.child.send("-1é")
                shell.child.expect_exact("-1é".encode())
                os.kill(pid, sig)
                shell.child.expect_exact("Stopped")
                shell.child.expect_exact("$ ")
                self.assertEqual(shell.settings_now(), shell.settings)
                shell.child.sendline("fg")
                shell.child.expect_exact("fg\r\n" + PROGRAM_LINE + "\r\n")
                shell.child.expect_exact("\r\nEnter a \r\n-1é".encode())
                shell.child.send("\x7f5\r")  # raw: the program's Backspace
                shell.child.expect_exact("\b \b5\r\nEnter b \r\n")
                shell.child.send("\x03")
                shell.child.expect_exact("^C\r\n$ ")
                self.assertEqual(shell.run("echo $?").split()[-1], "255")
                self.assertEqual(shell.settings_now(), shell.settings)
                shell.close()

    def test_continued_in_the_background_stops_at_its_wait(self):
        # After `bg` the job stops itself with SIGTTIN at its wait for a
        # key, as a job that reads its terminal does, and draws nothing on
        # the shell's screen; `fg` (bash's sends no SIGCONT to a job that
        # runs) brings it back with its line drawn again. SIGSTOP is never
        # seen by the program: bash puts its own settings back meanwhile.
        for name, sig in [("bash", signal.SIGTSTP), ("bash", signal.SIGSTOP),
                          ("dash", signal.SIGTSTP), ("dash", signal.SIGTTOU)]:
            for commands in [["bg; fg"], ["bg", "fg"]]:
                with self.subTest(shell=name, signal=sig, commands=commands):
                    shell = Shell(name)
                    pid = shell.start_in_foreground()
                    shell.child.send("12")
                    shell.child.expect_exact("12")
                    os.kill(pid, sig)
                    shell.child.expect_exact("$ ")
                    if len(commands) == 2:
                        shell.child.sendline("bg")
                        shell.child.expect_exact("$ ")
                        wait_for_state(pid, "T")
                        # Stopped, it makes no system call and writes
                        # nothing while the shell runs a command: seen
                        # under strace where it can be had, else in its
                        # count of waits (which strace's own stops change).
                        switches = context_switches(pid)
                        with SystemCalls(pid) as calls:
                            said = shell.run("echo MARK")
                        self.assertEqual(calls.made, [])
                        if calls.tracer is None:
                            self.assertEqual(context_switches(pid), switches)
                        self.assertNotIn("Enter a", said)
                        # strace's detach may set it going, and then it
                        # stops again at its wait.
                        wait_for_state(pid, "T")
                    else:
                        # At once: the shell's `fg` comes before the program
                        # runs again, as when typed (a `fg` that comes after
                        # it has stopped is the other case). On one
                        # processor, the program runs only when the shell
                        # cannot.
                        cpu = {min(os.sched_getaffinity(0))}
                        os.sched_setaffinity(shell.child.pid, cpu)
                        os.sched_setaffinity(pid, cpu)
                        os.sched_setscheduler(pid, os.SCHED_IDLE, os.sched_param(0))
                    shell.child.sendline(commands[-1])
                    shell.child.expect_exact("\r\nEnter a \r\n12")
                    os.sched_setscheduler(pid, os.SCHED_OTHER, os.sched_param(0))
                    shell.child.send("\x7f5\r")  # raw: the program's Backspace
                    shell.child.expect_exact("\b \b5\r\nEnter b \r\n")
                    self.assertNotIn(b"Enter a", shell.child.before)  # drawn once
                    for value in ["0", "0.001"]:
                        shell.child.send(value + "\r")
                        shell.child.expect_exact(value + "\r\n")
                    shell.child.expect(r"Iteration steps= +\S+\r\n")
                    shell.child.send("q")
                    shell.child.expect_exact("$ ")
                    self.assertEqual(shell.run("echo $?").split()[-1], "0")
                    self.assertEqual(shell.settings_now(), shell.settings)
                    shell.close()

    def test_terminal_closing_behind_a_background_job_ends_it(self):
        # Stopped from outside and continued with `bg`, the job stops at its
        # wait; then its terminal closes. dash sends its jobs no SIGHUP, but
        # the system hangs up a stopped job whose shell has gone: death by
        # SIGHUP. With SIGHUP ignored the terminal's end is the end of input
        # at the prompt: 106. bash, as it exits, ends its stopped jobs with
        # SIGTERM. The program, orphaned, is reaped here; bash may also reap
        # a job it has ended before it exits itself, and then the program's
        # end shows only as its going away.
        if UNDER_EMULATOR:
            # qemu's user mode acts on a stop signal later than the system
            # does, and can stop the program once its group is orphaned,
            # where nothing continues it.
            self.skipTest("stops act late under qemu's user mode")
        libc = ctypes.CDLL(None, use_errno=True)
        self.assertEqual(libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0), 0)
        try:
            for name, ignore_hangup, status in [("dash", False, -signal.SIGHUP),
                                                ("dash", True, 106),
                                                ("bash", True, -signal.SIGTERM)]:
                with self.subTest(shell=name, ignore_hangup=ignore_hangup):
                    shell = Shell(name)
                    if ignore_hangup:
                        shell.run("trap '' HUP")
                    pid = shell.start_in_foreground()
                    os.kill(pid, signal.SIGTSTP)
                    shell.child.expect_exact("$ ")
                    shell.child.sendline("bg")
                    shell.child.expect_exact("$ ")
                    wait_for_state(pid, "T")
                    shell.child.close(force=True)
                    wait_until(lambda: parent_of(pid) in (os.getpid(), None),
                               "the program orphaned or ended")
                    if name == "bash" and parent_of(pid) is None:
                        continue  # ended, and reaped by bash
                    self.assertEqual(end_of(pid), status)
        finally:
            libc.prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0)

    def test_stop_at_the_final_wait_draws_the_last_line_again(self):
        shell = Shell("dash")
        pid = shell.start_in_foreground()
        for value in ["-2", "0", "0.001"]:
            shell.child.send(value + "\r")
            shell.child.expect_exact(value + "\r\n")
        shell.child.expect_exact(TYPICAL)
        os.kill(pid, signal.SIGTSTP)
        shell.child.expect_exact("$ ")
        shell.child.sendline("fg")
        shell.child.expect_exact(PROGRAM_LINE + "\r\n\r\nIteration steps=  1.1000000000E+01\r\n")
        shell.child.send("q")
        shell.child.expect_exact("$ ")
        self.assertEqual(shell.run("echo $?").split()[-1], "0")
        shell.close()


if __name__ == "__main__":
    unittest.main(defaultTest=GROUP)
