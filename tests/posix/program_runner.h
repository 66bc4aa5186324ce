#pragma once

// Runs the built program as a child process with its standard input and
// output on pipes, the way a script would drive it; standard output may
// instead go to a file that cannot take it, or be closed. Standard error is
// collected apart.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace halving {

// A program that dies early must not take the test with it through a
// write to its input.
inline const bool kTestsIgnoreSigpipe = [] {
  signal(SIGPIPE, SIG_IGN);
  return true;
}();

enum class Output { kPipe, kFull, kClosed };

class RunningProgram {
 public:
  // `sigpipe`: the disposition of SIGPIPE the program starts with.
  explicit RunningProgram(Output output = Output::kPipe,
                          void (*sigpipe)(int) = SIG_DFL) {
    int to_child[2], from_child[2], errors[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0 || pipe(errors) != 0) {
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    switch (output) {
      case Output::kPipe:
        posix_spawn_file_actions_adddup2(&actions, from_child[1],
                                         STDOUT_FILENO);
        break;
      case Output::kFull:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full",
                                         O_WRONLY, 0);
        break;
      case Output::kClosed:
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        break;
    }
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1],
                   errors[0], errors[1]}) {
      if (fd > STDERR_FILENO) posix_spawn_file_actions_addclose(&actions, fd);
    }
    // A disposition of SIG_IGN is inherited; SIG_DFL is set explicitly.
    struct sigaction previous {
    }, wanted{};
    wanted.sa_handler = sigpipe;
    sigaction(SIGPIPE, &wanted, &previous);
    std::vector<std::string> words = Command();
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    sigaction(SIGPIPE, &previous, nullptr);
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    close(errors[1]);
    input_ = to_child[1];
    output_ = from_child[0];
    errors_ = errors[0];
  }
  ~RunningProgram() {
    if (input_ >= 0) close(input_);
    CloseOutput();
    close(errors_);
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  void Send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = write(input_, bytes.data() + sent, bytes.size() - sent);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }
  void CloseInput() {
    close(input_);
    input_ = -1;
  }
  // The reader goes away, as `| head` does.
  void CloseOutput() {
    if (output_ >= 0) close(output_);
    output_ = -1;
    ended_ = true;
  }
  // What the program wrote on standard error, once it has ended.
  std::string Errors() {
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(errors_, buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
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

  // Whether the program under test is a Windows build (run under wine).
  static bool WindowsBuild() {
    const std::string program = Command().back();
    return program.size() > 4 &&
           program.compare(program.size() - 4, 4, ".exe") == 0;
  }

 private:
  // The program to run: this build's, or the command in PROGRAM_UNDER_TEST
  // (words split at spaces).
  static std::vector<std::string> Command() {
    const char* command = std::getenv("PROGRAM_UNDER_TEST");
    std::vector<std::string> words;
    std::istringstream text(command != nullptr ? command : PROGRAM_PATH);
    for (std::string word; text >> word;) words.push_back(word);
    return words;
  }

  bool EndsWith(const std::string& tail) const {
    return output_text_.size() >= tail.size() &&
           output_text_.compare(output_text_.size() - tail.size(), tail.size(),
                                tail) == 0;
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int errors_ = -1;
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
