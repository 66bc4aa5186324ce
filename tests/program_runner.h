#pragma once

// Runs the built program as a child process with its standard input and
// output on pipes, the way a script would drive it.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

extern char** environ;

namespace halving {

class RunningProgram {
 public:
  RunningProgram() {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    char program[] = PROGRAM_PATH;
    char* argv[] = {program, nullptr};
    posix_spawn(&pid_, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    input_ = to_child[1];
    output_ = from_child[0];
  }
  ~RunningProgram() {
    if (input_ >= 0) close(input_);
    close(output_);
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  void Send(const std::string& bytes) {
    if (write(input_, bytes.data(), bytes.size()) < 0) return;
  }
  void CloseInput() {
    close(input_);
    input_ = -1;
  }
  void Signal(int signal) { kill(pid_, signal); }

  // Reads output until it ends with `tail`, the output ends, or ten seconds
  // pass; returns all output read so far.
  const std::string& ReadUntil(const std::string& tail = {}) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended_ && (tail.empty() || !EndsWith(tail))) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd fd{output_, POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[4096];
      const ssize_t n = read(output_, buffer, sizeof buffer);
      if (n <= 0) {
        ended_ = true;
      } else {
        output_text_.append(buffer, static_cast<std::size_t>(n));
      }
    }
    return output_text_;
  }

  // The exit status, or -1 if the program did not end by itself within
  // ten seconds (it is then killed), or 1000 + the signal that ended it.
  int Wait() {
    ReadUntil();
    for (int i = 0; i < 1000; ++i) {
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        if (WIFSIGNALED(status)) return 1000 + WTERMSIG(status);
        return WEXITSTATUS(status);
      }
      usleep(10000);
    }
    return -1;
  }

  pid_t pid() const { return pid_; }

 private:
  bool EndsWith(const std::string& tail) const {
    return output_text_.size() >= tail.size() &&
           output_text_.compare(output_text_.size() - tail.size(), tail.size(),
                                tail) == 0;
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  bool ended_ = false;
  bool reaped_ = false;
  std::string output_text_;
};

struct Outcome {
  std::string output;
  int status;
};

// Feeds all of `input`, closes it, and collects everything.
inline Outcome RunProgram(const std::string& input) {
  RunningProgram program;
  program.Send(input);
  program.CloseInput();
  const int status = program.Wait();
  return {program.ReadUntil(), status};
}

}  // namespace halving
