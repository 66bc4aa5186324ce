/* The plain C yardstick for start-up cost: three lines read with fgets,
   three written with printf. */
#include <stdio.h>
#include <stdlib.h>

int main(void) {
  char line[128];
  double v[3];
  for (int i = 0; i < 3; ++i) {
    printf("Enter %c\n", "abE"[i]);
    fflush(stdout);
    if (fgets(line, sizeof line, stdin) == NULL) return 1;
    v[i] = strtod(line, NULL);
  }
  printf("Optimum point= % .10E\n", v[0]);
  printf("Optimum function= % .10E\n", v[1]);
  printf("Iteration steps= % .10E\n", v[2]);
  return 0;
}
