// The command line of the instruction-count programs that
// bench/instructions.sh runs: `--list` names the works, `WORK PASSES` runs
// one and prints how many calls one pass makes.
#ifndef BENCH_COUNTED_WORK_H_
#define BENCH_COUNTED_WORK_H_

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

namespace halving {

struct Work {
  const char* name;
  void (*run)(int passes);
};

inline int RunCountedWork(int argc, char** argv, std::span<const Work> works,
                          std::size_t calls_per_pass) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const Work& work : works) std::printf("%s\n", work.name);
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s WORK PASSES | --list\n", argv[0]);
    return 2;
  }
  for (const Work& work : works) {
    if (std::strcmp(argv[1], work.name) == 0) {
      work.run(std::atoi(argv[2]));
      std::printf("%zu\n", calls_per_pass);
      return 0;
    }
  }
  std::fprintf(stderr, "no work named %s\n", argv[1]);
  return 2;
}

}  // namespace halving

#endif  // BENCH_COUNTED_WORK_H_
