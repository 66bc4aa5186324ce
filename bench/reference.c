/* The plain C yardstick for whole runs, doing the program's work: three
   prompts, three lines read with fgets and converted with strtod, the
   same search in double, the three results written with printf "%17.10E",
   and one final key read. */
#include <stdio.h>
#include <stdlib.h>

#include "double_search.h"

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
  const DoubleSearchResult result = DoubleSearch(v[0], v[1], v[2]);
  printf("Optimum point= %17.10E\n", result.point);
  printf("Optimum function= %17.10E\n", result.value);
  printf("Iteration steps= %17.10E\n", result.steps);
  fflush(stdout);
  getchar();
  return 0;
}
