/* The plain C yardstick for whole runs, doing the program's work with the
   C library's own conversions: three prompts, three lines read with fgets
   and converted with strtod, the same search in double (three points an
   iteration, and the same end where an iteration no longer moves the
   interval), the three results written with printf "%17.10E", and one
   final key read. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

static double Objective(double x) { return ((4 - x * x) * 2) * x; }

int main(void) {
  static const char* const prompts[] = {"Enter a", "Enter b", "Enter Epsilon"};
  char line[128];
  double v[3];
  for (int i = 0; i < 3; ++i) {
    printf("%s \n", prompts[i]);
    fflush(stdout);
    if (fgets(line, sizeof line, stdin) == NULL) return 1;
    v[i] = strtod(line, NULL);
  }
  double a = v[0], b = v[1], xm = (a + b) / 2, k = 0;
  for (double length = b - a; fabs(length) > v[2]; length = b - a) {
    const double x1 = length / 4 + a, x2 = b - length / 4;
    const double f1 = Objective(x1), f2 = Objective(x2), fm = Objective(xm);
    const double old_a = a, old_b = b, old_xm = xm;
    if (f1 < fm) {
      b = xm;
      xm = x1;
    } else if (f2 < fm) {
      a = xm;
      xm = x2;
    } else {
      a = x1;
      b = x2;
    }
    if (a == old_a && b == old_b && xm == old_xm) break;
    k = k + 1;
  }
  printf("Optimum point= %17.10E\n", xm);
  printf("Optimum function= %17.10E\n", Objective(xm));
  printf("Iteration steps= %17.10E\n", k);
  fflush(stdout);
  getchar();
  return 0;
}
