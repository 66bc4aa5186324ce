"""Whole runs through pipes against an exact model of the program written
with rational arithmetic: every operation of the objective and the search
rounded to 40 bits on its own, the reading of the three numbers, and the
17-character form. Nothing of the program's own code is used."""

import random
import subprocess
import sys
import unittest
from fractions import Fraction

# The program as a command, such as wine and the Windows build.
PROGRAM = sys.argv[1:] or ["build/release/interval-halving"]
del sys.argv[1:]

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
    prompts = "Enter a \nEnter b \nEnter Epsilon \n"
    values = [rounded(Fraction(t)) for t in (a, b, epsilon)]
    try:
        point, value, steps = search(*values)
    except Overflow:
        return prompts, 205
    return (prompts + "Optimum point= " + scientific(point) + "\n"
            + "Optimum function= " + scientific(value) + "\n"
            + "Iteration steps= " + scientific(steps) + "\n"), 0


def run(a, b, epsilon):
    result = subprocess.run(PROGRAM, input=("%s\n%s\n%s\n" % (a, b, epsilon)).encode(),
                            capture_output=True, timeout=10)
    return result.stdout.decode(), result.returncode, result.stderr.decode()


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
              ("2", "-2", "1e-3"), ("0", "2", "0.01")]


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


if __name__ == "__main__":
    unittest.main()
