/* The plain C yardstick for whole runs: three lines read with fgets and
   converted with strtod, three results written with printf. */
#include <stdio.h>
#include <stdlib.h>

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
  printf("Optimum point= %17.10E\n", v[0]);
  printf("Optimum function= %17.10E\n", v[1]);
  printf("Iteration steps= %17.10E\n", v[2]);
  return 0;
}
