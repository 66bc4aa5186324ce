"""Whole runs through pipes, the way a script drives the program: their
results against an exact model of the program written with rational
arithmetic (every operation of the objective and the search rounded to 40
bits on its own, the reading of the three numbers, and the 17-character
form), the forms of input a pipe may bring, the run-time error lines, the
break and failed output. Nothing of the program's own code is used."""

import fcntl
import os
import random
import re
import select
import signal
import subprocess
import sys
import termios
import time
import unittest
from fractions import Fraction

# The program as a command, such as wine and the Windows build.
PROGRAM = sys.argv[1:] or ["build/release/interval-halving"]
del sys.argv[1:]
WINDOWS_BUILD = PROGRAM[-1].endswith(".exe")

# The typical run's prompts and result lines, as a pipe receives them.
with open(os.path.join(os.path.dirname(__file__), "..", "typical_run.txt")) as f:
    TYPICAL_LINES = f.read().splitlines(keepends=True)
PROMPTS = "".join(TYPICAL_LINES[:3])
TYPICAL = PROMPTS + "".join(TYPICAL_LINES[3:])

LARGEST = Fraction(2**40 - 1, 2**39) * 2**126
SMALLEST = Fraction(1, 2**128)


class Overflow(Exception):
    pass


def binary_exponent(m):
    """e with 2^e <= m < 2^(e+1), for m > 0."""
    e = m.numerator.bit_length() - m.denominator.bit_length()
    if Fraction(2) ** e > m:
        e -= 1
    return e


def rounded(q):
    """q rounded to 40 significant bits, nearest with ties to even; above
    the range an overflow, below it zero."""
    if q == 0:
        return Fraction(0)
    m = abs(q)
    e = binary_exponent(m)
    scaled = m / Fraction(2) ** (e - 39)
    n = scaled.numerator // scaled.denominator
    rest = scaled - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    value = n * Fraction(2) ** (e - 39)
    if value > LARGEST:
        raise Overflow()
    if value < SMALLEST:
        return Fraction(0)
    return value if q > 0 else -value


def add(x, y): return rounded(x + y)
def sub(x, y): return rounded(x - y)
def mul(x, y): return rounded(x * y)
def div(x, y): return rounded(x / y)


def objective(x):
    t = mul(x, x)
    u = sub(Fraction(4), t)
    v = mul(u, Fraction(2))
    return mul(v, x)


def search(a, b, epsilon):
    xm = div(add(a, b), Fraction(2))
    k = Fraction(0)
    while abs(sub(b, a)) > epsilon:
        length = sub(b, a)
        quarter = div(length, Fraction(4))
        x1 = add(quarter, a)
        x2 = sub(b, quarter)
        f1, f2, fm = objective(x1), objective(x2), objective(xm)
        before = (a, b, xm)
        if f1 < fm:
            b, xm = xm, x1
        elif f2 < fm:
            a, xm = xm, x2
        else:
            a, b = x1, x2
        if (a, b, xm) == before:  # no progress: every later step repeats it
            break
        k = add(k, Fraction(1))
    return xm, objective(xm), k


def scientific(v):
    """The 17-character form: twelve significant digits cut off, the
    twelfth rounding the eleventh half up."""
    sign = "-" if v < 0 else " "
    m = abs(v)
    if m == 0:
        return " 0.0000000000E+00"
    d = len(str(m.numerator)) - len(str(m.denominator))
    while Fraction(10) ** d > m:
        d -= 1
    while Fraction(10) ** (d + 1) <= m:
        d += 1
    scaled = m * Fraction(10) ** (11 - d)
    twelve = scaled.numerator // scaled.denominator
    mantissa = twelve // 10 + (1 if twelve % 10 >= 5 else 0)
    if mantissa == 10**11:
        mantissa, d = 10**10, d + 1
    digits = str(mantissa)
    return "%s%s.%sE%s%02d" % (sign, digits[0], digits[1:], "-" if d < 0 else "+", abs(d))


def expected_output(a, b, epsilon):
    prompts = PROMPTS
    values = [rounded(Fraction(t)) for t in (a, b, epsilon)]
    try:
        point, value, steps = search(*values)
    except Overflow:
        return prompts, 205
    return (prompts + "Optimum point= " + scientific(point) + "\n"
            + "Optimum function= " + scientific(value) + "\n"
            + "Iteration steps= " + scientific(steps) + "\n"), 0


def run(a, b, epsilon):
    return run_input(("%s\n%s\n%s\n" % (a, b, epsilon)).encode())


def run_input(given, **options):
    """Runs the program on all of `given` through a pipe; its output, status
    and standard error."""
    options.setdefault("stdout", subprocess.PIPE)
    result = subprocess.run(PROGRAM, input=given, stderr=subprocess.PIPE,
                            timeout=20, **options)
    return (result.stdout or b"").decode(), result.returncode, result.stderr.decode()


def decimal(random_source, low, high, places):
    """A number from low to high with `places` decimals, as text."""
    value = random_source.randint(low * 10**places, high * 10**places)
    whole, fraction = divmod(abs(value), 10**places)
    return "%s%d.%0*d" % ("-" if value < 0 else "", whole, places, fraction)


# Runs whose objective rounds at every step, runs stopped by the no-progress
# exit, overflows and the edges of the range; other builds' tests (DOS) run
# them too.
KNOWN_RUNS = [("-1", "-1.3", "0"), ("0", "2", "0"), ("-2", "0", "0"),
              ("1E-30", "3E-30", "0"), ("-1E12", "1E12", "-1"),
              ("5", "5.5", "1E-39"), ("-2", "0", "0.001"),
              ("2", "-2", "1e-3"), ("0", "2", "0.01"), ("-2", "0", "5"),
              ("-2", "0", "-1"), ("-2", "0", "1E-39"), ("-2", "0", "-1E38")]


def random_runs():
    """400 runs from a fixed seed, the same every time."""
    source = random.Random(20261220)
    runs = []
    for _ in range(400):
        a = decimal(source, -3, 3, source.randint(0, 9))
        b = decimal(source, -3, 3, source.randint(0, 9))
        epsilon = source.choice(["0", "-1", "1E-%d" % source.randint(0, 40),
                                 decimal(source, 0, 1, 6)])
        runs.append((a, b, epsilon))
    return runs


class WholeRunsAgainstTheModel(unittest.TestCase):

    def check(self, a, b, epsilon):
        expected, status = expected_output(a, b, epsilon)
        output, code, errors = run(a, b, epsilon)
        self.assertEqual(code, status, (a, b, epsilon, errors))
        if status == 0:
            self.assertEqual(output, expected, (a, b, epsilon))

    def test_known_runs(self):
        # Runs whose objective rounds at every step: rounding once at the end
        # gives -1.1547012329E+00 for the first.
        output, code, _ = run("-1", "-1.3", "0")
        self.assertEqual(output.split("\n")[3], "Optimum point= -1.1547000885E+00")
        self.assertEqual(code, 0)
        # Stopped by the no-progress exit after 129 iterations.
        output, code, _ = run("0", "2", "0")
        self.assertEqual(output.split("\n")[5], "Iteration steps=  1.2900000000E+02")
        for a, b, epsilon in KNOWN_RUNS:
            with self.subTest(a=a, b=b, epsilon=epsilon):
                self.check(a, b, epsilon)

    def test_random_runs(self):
        for a, b, epsilon in random_runs():
            with self.subTest(a=a, b=b, epsilon=epsilon):
                self.check(a, b, epsilon)


ERROR_LINE = r"Runtime error %d at [0-9A-F]{4}:[0-9A-F]{4}\.\r\n"


def unread(fd):
    """How many bytes wait in the pipe of `fd`."""
    return int.from_bytes(fcntl.ioctl(fd, termios.FIONREAD, bytes(4)), sys.byteorder)


def process_state(pid):
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0]


def wait_until(condition, what):
    """Looks every 10 ms, for at most 20 s, until `condition` holds."""
    deadline = time.monotonic() + 20
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("never " + what)
        time.sleep(0.01)


def read_within(fd):
    """What `fd` has to read, once it has some (b"" at its end), within
    20 s."""
    if not select.select([fd], [], [], 20)[0]:
        raise AssertionError("nothing to read for 20 s")
    return os.read(fd, 4096)


def read_to_end(fd):
    text = b""
    for piece in iter(lambda: read_within(fd), b""):
        text += piece
    return text


class RunningProgram:
    """The program on pipes, fed and read a piece at a time."""

    def __init__(self, stdout=subprocess.PIPE):
        # With the break at its default, as a shell starts a program in the
        # foreground: one ignored from the start stays ignored.
        self.child = subprocess.Popen(
            PROGRAM, stdin=subprocess.PIPE, stdout=stdout, stderr=subprocess.DEVNULL,
            preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        self.shown = b""

    def send(self, text):
        self.child.stdin.write(text.encode())
        self.child.stdin.flush()

    def read_until(self, tail):
        """Reads output until it ends with `tail`; all output so far."""
        while not self.shown.endswith(tail.encode()):
            piece = read_within(self.child.stdout.fileno())
            if not piece:
                raise AssertionError("output ended before %r: %r" % (tail, self.shown))
            self.shown += piece
        return self.shown.decode()

    def wait_until_waiting(self):
        """Until the program has read every byte sent and sleeps, waiting
        for more: it has not ended."""
        def waiting():
            state = process_state(self.child.pid)
            if state == "Z":
                raise AssertionError("the program ended instead of waiting")
            return state == "S" and unread(self.child.stdin.fileno()) == 0
        wait_until(waiting, "waiting for input")

    def finish(self):
        """The exit status, with the rest of the output read."""
        self.child.stdin.close()
        if self.child.stdout is not None:
            self.shown += read_to_end(self.child.stdout.fileno())
            self.child.stdout.close()
        return self.child.wait(timeout=20)


class PipedInput(unittest.TestCase):
    """What a pipe may bring: every form below reads as the typical run."""

    def assertTypical(self, given, what):
        output, code, errors = run_input(given.encode())
        self.assertEqual((output, code), (TYPICAL, 0), (what, errors))

    def test_forms_that_read_as_the_typical_run(self):
        cases = [
            ("the typical run", "-2\n0\n0.001\n"),
            ("empty lines are passed over", "\n\n-2\n0\n0.001\n"),
            ("blanks and trailing text", "  -2   junk\n \t \n0 and more\n.001\n"),
            ("CR LF line ends", "-2\r\n0\r\n0.001\r\n"),
            ("no final line end", "-2\n0\n1E-3"),
            ("a hexadecimal exponent, and a final key of one byte", "-2\n0\n1e-$3\nx\n"),
            ("0x1A is no end of input", "\x1a-2\n0\n0.001\n"),
            # Only the first 64 characters of a token count: the 64th still does.
            ("a token cut after 64 characters", "-2\n0\n" + "0.001".ljust(64, "0") + "000junk\n"),
            ("the 64th character counts", "-" + "0" * 62 + "29\n0\n0.001\n"),
        ]
        for what, given in cases:
            with self.subTest(what):
                self.assertTypical(given, what)

    def test_lines_from_a_pipe_have_no_length_limit(self):
        cases = [
            ("blanks before the number", " " * 130 + "-2\n0\n0.001\n5\n"),
            ("a number past the 126th character", " " * 124 + "-2.000\n0\n0.001\n"),
            ("a megabyte of blanks", "\t" * (1 << 20) + "-2\n0\n0.001\n"),
            ("a long rest of the line", "-2 " + "x" * (1 << 20) + "\n0\n0.001\n"),
            ("CR alone ends a line", "-2\r0\r0.001\r"),
            ("CR LF is one line end", "\r\n-2\r\n\r\n0\r\n0.001\r\n"),
            ("LF CR is two", "-2\n\r0\n\r0.001\n"),
        ]
        for what, given in cases:
            with self.subTest(what):
                self.assertTypical(given, what)


class RunTimeErrors(unittest.TestCase):

    def test_malformed_number_stops_with_106(self):
        cases = [("1,5\n", 1), ("1.5x\n", 1), ("1E\n", 1), ("-\n", 1),
                 ("1E39\n", 1), ("-2\n1E39\n", 2), ("-2\n0\ne1\n", 3),
                 ("", 1),        # input ends before a number
                 ("  \n\n", 1),  # only blank lines, then the end
                 ("-2\n0\n", 3)]
        for given, prompts in cases:
            with self.subTest(given=given):
                output, code, _ = run_input(given.encode())
                self.assertEqual(code, 106)
                before = "".join(TYPICAL_LINES[:prompts])
                self.assertRegex(output, "^" + re.escape(before) + ERROR_LINE % 106 + "$")

    def test_overflow_stops_with_205_and_no_result(self):
        output, code, _ = run("-1E13", "1E13", "1")
        self.assertEqual(code, 205)
        self.assertRegex(output, "^" + re.escape(PROMPTS) + ERROR_LINE % 205 + "$")

    def test_error_location_names_each_place_and_stays(self):
        # One input for each place that can fail; each place's location is
        # the same on every run and differs from every other's.
        places = [
            ("reading a", "x\n", 106),
            ("reading b", "-2\nx\n", 106),
            ("reading Epsilon", "-2\n0\nx\n", 106),
            ("a + b", "1E38\n1E38\n1\n", 205),
            ("b - a in the loop test", "-1.7E38\n1.7E38\n1\n", 205),
            # The loop does not run (b - a is 0): the objective at the middle.
            ("x * x in the objective", "1E20\n1E20\n1\n", 205),
            ("u * 2 in the objective", "1E19\n1E19\n1\n", 205),
            ("v * x in the objective", "1E13\n1E13\n1\n", 205),
        ]
        locations = {}
        for place, given, status in places:
            seen = set()
            for _ in range(3):
                output, code, _ = run_input(given.encode())
                self.assertEqual(code, status, place)
                seen.add(re.search(r" at ([0-9A-F]{4}:[0-9A-F]{4})\.\r\n$", output).group(1))
            self.assertEqual(len(seen), 1, (place, seen))
            location = seen.pop()
            self.assertNotIn(location, locations, (place, locations.get(location)))
            locations[location] = place


class FailedOutput(unittest.TestCase):
    """Output that cannot be written ends the run with status 74 and a
    line on standard error, or, as a filter ends, by SIGPIPE."""

    def ends_with_74(self, reason, **options):
        _, code, errors = run_input(b"-2\n0\n0.001\n\n", **options)
        self.assertEqual((code, errors), (74, "interval-halving: write error: %s\n" % reason))

    def test_a_full_disk(self):
        with open("/dev/full", "wb") as full:
            self.ends_with_74("No space left on device", stdout=full)

    def test_output_closed(self):
        self.ends_with_74("Bad file descriptor", stdout=None,
                          preexec_fn=lambda: os.close(1))

    def test_reader_gone(self):
        reader, writer = os.pipe()
        os.close(reader)
        try:
            if WINDOWS_BUILD:  # which has no SIGPIPE: the write fails
                self.ends_with_74("Broken pipe", stdout=writer)
                return
            self.ends_with_74("Broken pipe", stdout=writer, preexec_fn=lambda:
                              signal.signal(signal.SIGPIPE, signal.SIG_IGN))
            # With SIGPIPE at its default action it ends as a filter does.
            _, code, errors = run_input(b"-2\n0\n0.001\n\n", stdout=writer)
            self.assertEqual((code, errors), (-signal.SIGPIPE, ""))
        finally:
            os.close(writer)


class Waits(unittest.TestCase):
    """Each wait blocks until its input comes, and the break ends it."""

    def test_waits_block_without_ending(self):
        program = RunningProgram()
        program.send("-2\n")
        self.assertEqual(program.read_until("Enter b \n"), "".join(TYPICAL_LINES[:2]))
        program.send("0\n0.001\n")
        self.assertEqual(program.read_until(TYPICAL_LINES[-1]), TYPICAL)
        program.wait_until_waiting()  # for the final key
        program.send("\n")
        self.assertEqual(program.finish(), 0)
        self.assertEqual(program.shown.decode(), TYPICAL)

    def test_line_feed_after_a_carriage_return_is_no_final_key(self):
        # Each answer ended by CR LF, the last LF sent on its own: it belongs
        # to the line, so the program still waits for its final key.
        program = RunningProgram()
        program.send("-2\r\n0\r\n0.001\r")
        self.assertEqual(program.read_until(TYPICAL_LINES[-1]), TYPICAL)
        program.send("\n")
        program.wait_until_waiting()
        program.send("x")
        self.assertEqual(program.finish(), 0)
        self.assertEqual(program.shown.decode(), TYPICAL)

    @unittest.skipIf(WINDOWS_BUILD, "no SIGINT: windows_control_test sends the events")
    def test_break_at_each_wait(self):
        for answered, shown in [("", 1), ("-2\n", 2), ("-2\n0\n0.001\n", 6)]:
            with self.subTest(answered=answered):
                program = RunningProgram()
                program.send(answered)
                program.read_until("".join(TYPICAL_LINES[:shown]))
                os.kill(program.child.pid, signal.SIGINT)
                self.assertEqual(program.finish(), 255)
                self.assertEqual(program.shown.decode(), "".join(TYPICAL_LINES[:shown]) + "^C\n")

    @unittest.skipIf(WINDOWS_BUILD, "no SIGINT: windows_control_test sends the events")
    def test_break_while_output_is_blocked_ends_the_run(self):
        # Output into a pipe of one page, filled so that the prompts fit and
        # the first result line does not, and never read while the program
        # runs: the program is stopped inside that line's write when the
        # break comes. A write never waits for room once the break has come,
        # so the run ends at once, with what did not fit (the line and the
        # break's "^C") left unwritten.
        reader, writer = os.pipe()
        fcntl.fcntl(writer, fcntl.F_SETPIPE_SZ, 4096)
        room = fcntl.fcntl(writer, fcntl.F_GETPIPE_SZ)
        filler = b"." * (room - len(PROMPTS) - len(TYPICAL_LINES[3]) + 1)
        os.write(writer, filler)
        program = RunningProgram(stdout=writer)
        os.close(writer)
        try:
            program.send("-2\n0\n0.001\n")
            wait_until(lambda: unread(reader) == len(filler) + len(PROMPTS)
                       and process_state(program.child.pid) == "S",
                       "stopped in the write of the first result")
            os.kill(program.child.pid, signal.SIGINT)
            self.assertEqual(program.finish(), 255)
            shown = read_to_end(reader)
        finally:
            os.close(reader)
        self.assertEqual(shown.decode(), filler.decode() + PROMPTS)

if __name__ == "__main__":
    unittest.main()
