// Signals on POSIX systems:
//   sigaction, sigprocmask, raise
//                           handlers for the signals that end the process,
//                           which give the terminal back first; SIGINT,
//                           the break from outside
//   sigaltstack             handlers run also when the stack has overflowed
//   syscall (rt_sigaction, rt_sigprocmask), Linux only
//                           the signals that the C library keeps for
//                           itself (from 32 up to SIGRTMIN: 32 and 33 in
//                           glibc, 32 to 34 in musl) restore the terminal
//                           too
//   pipe, fcntl, read, write
//                           a self-pipe: a signal wakes the wait at once;
//                           fcntl (F_DUPFD_CLOEXEC) keeps the program's own
//                           descriptors above 2, so that a closed standard
//                           stream stays closed

#include "posix/signals.h"

#include <fcntl.h>
#ifdef __linux__
#include <sys/syscall.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace halving::posix {
namespace {

int wake_pipe[2] = {-1, -1};
void (*ending_hook)() = nullptr;

// Signals whose default action ends the process. SIGINT is the break.
constexpr int kEndingSignals[] = {
    SIGTERM,   SIGHUP,  SIGQUIT, SIGPIPE, SIGSEGV, SIGBUS,
    SIGFPE,    SIGILL,  SIGABRT, SIGTRAP, SIGXCPU, SIGXFSZ,
    SIGSYS,    SIGALRM, SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM,
#ifdef SIGPOLL  // SIGIO where its default ends the process
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

#if defined(__linux__) && defined(SIGRTMIN) &&                           \
    (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || \
     defined(__s390x__))
// On Linux the C library keeps the signals from 32 up to SIGRTMIN (34 in
// glibc, 35 in musl) for its threads: it refuses handlers for them and leaves
// them out of every mask it sets. This program runs no threads, so nothing in
// the library waits for them, and the system calls take them like any other
// signal.

// A signal action in the kernel's own form on these machines.
struct KernelAction {
  void (*handler)(int);
  unsigned long flags;
  void (*restorer)();
  unsigned long long mask;  // every signal, in the kernel's 64-bit set
};
constexpr unsigned long long kAllSignals = ~0ULL;

void HoldSignals(unsigned long long* previous) {
  syscall(SYS_rt_sigprocmask, SIG_BLOCK, &kAllSignals, previous,
          sizeof kAllSignals);
}
void ReleaseSignals(const unsigned long long* previous) {
  syscall(SYS_rt_sigprocmask, SIG_SETMASK, previous, nullptr,
          sizeof kAllSignals);
}

bool GetKernelAction(int signal, KernelAction& action) {
  return syscall(SYS_rt_sigaction, signal, nullptr, &action,
                 sizeof action.mask) == 0;
}
void SetKernelAction(int signal, const KernelAction& action) {
  syscall(SYS_rt_sigaction, signal, &action, nullptr, sizeof action.mask);
}

// A handler installed through the library holds off the reserved signals
// too while it runs.
void HoldAllDuring(int signal) {
  KernelAction action{};
  if (!GetKernelAction(signal, action)) return;
  action.mask = kAllSignals;
  SetKernelAction(signal, action);
}

// Its action is the default again by now (SA_RESETHAND), and the signal
// raised here is held off until the handler has returned.
void OnReservedSignal(int signal) {
  ending_hook();
  kill(getpid(), signal);
}

// Each reserved signal not ignored gets the action that the library made
// for SIGCONT (its way back from a handler among it) with this handler.
void HandleReservedSignals() {
  KernelAction model{};
  if (!GetKernelAction(SIGCONT, model)) return;
  model.handler = OnReservedSignal;
  model.flags |= SA_RESETHAND;
  for (int signal = 32; signal < SIGRTMIN; ++signal) {
    KernelAction current{};
    if (GetKernelAction(signal, current) && current.handler != SIG_IGN) {
      SetKernelAction(signal, model);
    }
  }
}
#else
void HoldSignals(unsigned long long* previous) {
  sigset_t all;
  sigfillset(&all);
  sigset_t found;
  sigprocmask(SIG_BLOCK, &all, &found);
  std::memcpy(previous, &found, sizeof found);
}
void ReleaseSignals(const unsigned long long* previous) {
  sigset_t found;
  std::memcpy(&found, previous, sizeof found);
  sigprocmask(SIG_SETMASK, &found, nullptr);
}
void HoldAllDuring(int) {}
void HandleReservedSignals() {}
#endif

void OnEndingSignal(int signal) {
  ending_hook();
  RaiseDefault(signal);
}

void OnBreakSignal(int) {
  const int saved_errno = errno;
  break_signalled = 1;
  WakeUp();
  errno = saved_errno;
}

// Handlers run on a stack of their own: a crash from a stack that has
// overflowed, or a signal that comes when it is nearly full, still finds
// room to give the terminal back.
alignas(16) unsigned char signal_stack[64 * 1024];

}  // namespace

volatile sig_atomic_t break_signalled = 0;

SignalsBlocked::SignalsBlocked() { HoldSignals(previous_); }
SignalsBlocked::~SignalsBlocked() { ReleaseSignals(previous_); }

int WakeFd() { return wake_pipe[0]; }

void WakeUp() {
  const char byte = 0;
  if (write(wake_pipe[1], &byte, 1) < 0) {
    // Full already: a wake-up is waiting.
  }
}

void DrainWakePipe() {
  char bytes[16];
  while (read(wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

int AboveStandard(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return moved;
}

void OpenSignals() {
  int fds[2];
  if (pipe(fds) == 0) {
    for (int& fd : fds) {
      fd = AboveStandard(fd);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    if (fds[0] >= 0 && fds[1] >= 0) {
      wake_pipe[0] = fds[0];
      wake_pipe[1] = fds[1];
    } else {
      for (int fd : fds) {
        if (fd >= 0) close(fd);
      }
    }
  }
  stack_t stack{};
  stack.ss_sp = signal_stack;
  stack.ss_size = sizeof signal_stack;
  sigaltstack(&stack, nullptr);
}

bool Ignored(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_ONSTACK;
  sigfillset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  HoldAllDuring(signal);
}

void HandleUnlessIgnored(int signal, void (*handler)(int)) {
  if (!Ignored(signal)) Handle(signal, handler);
}

void HandleEndingSignals(void (*before_ending)()) {
  ending_hook = before_ending;
  for (int signal : kEndingSignals) HandleUnlessIgnored(signal, OnEndingSignal);
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    HandleUnlessIgnored(signal, OnEndingSignal);
  }
#endif
  HandleReservedSignals();
}

void HandleBreakSignal() { HandleUnlessIgnored(SIGINT, OnBreakSignal); }

void RaiseDefault(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, signal);
  sigprocmask(SIG_UNBLOCK, &mask, nullptr);
  raise(signal);
  sigprocmask(SIG_BLOCK, &mask, nullptr);
}

}  // namespace halving::posix
