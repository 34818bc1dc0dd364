#include "platform/signals.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

SignalNotes Signals = {false, false, false, false, 0};

namespace {

int wakePipe[2] = {-1, -1};
volatile uint8_t* breakFlag = nullptr;
volatile sig_atomic_t childRuns = 0;
volatile sig_atomic_t terminalTaken = 0;
bool installed = false;
bool interruptBreaks = true;

// Copies for the fatal handler, which may call only async-signal-safe
// functions.
int restoreIn = -1;
int restoreOut = -1;
termios restoreModes;
char restoreSequence[256];
size_t restoreLength = 0;
char removePath[4096];
volatile sig_atomic_t removeSet = 0;

constexpr int NotedSignals[] = {SIGINT, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH, SIGHUP, SIGTERM};
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
// Signals whose default action ends the program, besides SIGHUP and SIGTERM;
// the real-time signals join them at install.
constexpr int EndingSignals[] = {SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGPWR,
                                 SIGIO,   SIGSTKFLT, SIGXCPU};
constexpr int IgnoredSignals[] = {SIGPIPE, SIGXFSZ};
struct sigaction previous[65];

// A stack of its own, so that a stack overflow still gives the terminal back.
alignas(16) char altStack[65536];

void Wake() {
  if (wakePipe[1] < 0) return;
  int saved = errno;
  char b = 1;
  ssize_t ignored = write(wakePipe[1], &b, 1);
  (void)ignored;
  errno = saved;
}

void OnNoted(int sig) {
  switch (sig) {
    case SIGINT:
      if (!childRuns && interruptBreaks && breakFlag) *breakFlag = 1;
      break;
    case SIGQUIT: break;  // no key sends it while the program runs
    case SIGTSTP:
      if (!childRuns) Signals.stop = true;
      break;
    case SIGCONT: Signals.continued = true; break;
    case SIGWINCH: Signals.resized = true; break;
    case SIGHUP:
    case SIGTERM: Signals.hangup = true; break;
    default: break;
  }
  Wake();
}

void OnEnding(int sig) {
  Signals.hangup = true;
  if (Signals.endSignal == 0) Signals.endSignal = sig;
  Wake();
}

template <typename F>
void ForEachEnding(F f) {
  for (int sig : EndingSignals) f(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig < 65; ++sig) f(sig);
}

void OnFatal(int sig, siginfo_t* info, void*) {
  // SIGSYS and SIGTRAP sent by another process are requests to end, no
  // faults of this one: the work is rescued at the next safe point.
  if ((sig == SIGSYS || sig == SIGTRAP) && info != nullptr && info->si_code <= 0) {
    OnEnding(sig);
    return;
  }
  if (removeSet) {
    removeSet = 0;
    unlink(removePath);
  }
  if (terminalTaken) {
    terminalTaken = 0;
    if (restoreOut >= 0) {
      ssize_t ignored = write(restoreOut, restoreSequence, restoreLength);
      (void)ignored;
    }
    if (restoreIn >= 0) tcsetattr(restoreIn, TCSANOW, &restoreModes);
  }
  // The handler that was there before (the default, or a sanitizer's) gets
  // the signal: a fault happens again when the instruction is retried, a
  // sent signal is sent again.
  sigaction(sig, &previous[sig], nullptr);
  if (info == nullptr || info->si_code <= 0) raise(sig);
}

void Install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, installed ? nullptr : &previous[sig]);
}

}  // namespace

void SignalsInstall(bool interruptIsBreak) {
  interruptBreaks = interruptIsBreak;
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
  for (int sig : NotedSignals) Install(sig, OnNoted, SA_RESTART);
  ForEachEnding([](int sig) { Install(sig, OnEnding, SA_RESTART); });
  for (int sig : IgnoredSignals) Install(sig, SIG_IGN, 0);
  stack_t current;
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    stack_t ours;
    ours.ss_sp = altStack;
    ours.ss_size = sizeof altStack;
    ours.ss_flags = 0;
    sigaltstack(&ours, nullptr);
  }
  for (int sig : FatalSignals) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = OnFatal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigaction(sig, &sa, installed ? nullptr : &previous[sig]);
  }
  installed = true;
}

void SignalsUninstall() {
  if (!installed) return;
  for (int sig : NotedSignals) sigaction(sig, &previous[sig], nullptr);
  for (int sig : FatalSignals) sigaction(sig, &previous[sig], nullptr);
  ForEachEnding([](int sig) { sigaction(sig, &previous[sig], nullptr); });
  for (int sig : IgnoredSignals) sigaction(sig, &previous[sig], nullptr);
  installed = false;
}

void SignalsSetBreakFlag(volatile uint8_t* flag) { breakFlag = flag; }

void SignalsChildRuns(bool runs) {
  childRuns = runs ? 1 : 0;
  // Sharing the terminal's process group with the child, this program must
  // stop when the child is stopped, or the shell that started both hangs.
  if (runs) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTSTP, &sa, nullptr);
  } else if (installed) {
    Install(SIGTSTP, OnNoted, SA_RESTART);
  }
}

void SignalsPrepareRestore(int inFd, int outFd, const termios& original, const char* sequence,
                           size_t length) {
  restoreIn = inFd;
  restoreOut = outFd;
  restoreModes = original;
  if (length > sizeof restoreSequence) length = sizeof restoreSequence;
  std::memcpy(restoreSequence, sequence, length);
  restoreLength = length;
}

void SignalsTerminalTaken(bool taken) { terminalTaken = taken ? 1 : 0; }

void SignalsRemoveOnFatal(const char* path) {
  removeSet = 0;
  if (path == nullptr) return;
  size_t n = std::strlen(path);
  if (n >= sizeof removePath) return;
  std::memcpy(removePath, path, n + 1);
  removeSet = 1;
}

int SignalsWakeFd() { return wakePipe[0]; }

void SignalsDrainWake() {
  if (wakePipe[0] < 0) return;
  char buf[64];
  while (read(wakePipe[0], buf, sizeof buf) > 0) {
  }
}
