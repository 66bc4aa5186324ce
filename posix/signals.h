#pragma once

#include <signal.h>

// Signal handling of the POSIX terminal: handlers on a stack of their own,
// each run with every signal held off, the ending signals, and a self-pipe
// that wakes the program's waits.
namespace halving::posix {

// SIGINT, the break from outside: noted, and a wake-up sent.
extern volatile sig_atomic_t break_signalled;

// The read end of the self-pipe, -1 if there is none; WakeUp writes a byte
// to it (from a signal handler), DrainWakePipe empties it.
int WakeFd();
void WakeUp();
void DrainWakePipe();

// Opens the self-pipe and the handlers' own stack.
void OpenSignals();

bool Ignored(int signal);
void Handle(int signal, void (*handler)(int));
// A signal ignored when the program starts stays ignored.
void HandleUnlessIgnored(int signal, void (*handler)(int));

// Every signal whose default action ends the process, the C library's
// reserved ones too, calls `before_ending` first and then ends the process
// as the signal says.
void HandleEndingSignals(void (*before_ending)());

// SIGINT, unless ignored, sets break_signalled and wakes the wait.
void HandleBreakSignal();

// Lets `signal` take its default action now, from inside its handler.
void RaiseDefault(int signal);

// The program's own changes of state run with every signal held off, so
// that no handler sees one half done.
class SignalsBlocked {
 public:
  SignalsBlocked();
  ~SignalsBlocked();
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  unsigned long long
      previous_[sizeof(sigset_t) / sizeof(unsigned long long) + 1];
};

// The program's own descriptors lie above 2: one that took the place of a
// closed standard stream would be read as input or written as output.
int AboveStandard(int fd);

}  // namespace halving::posix
