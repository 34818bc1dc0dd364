#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/signals.h"
#include "platform/tty_foreground.h"
#include "platform/state_pipe.h"
#include "platform/wait_sources.h"

namespace {
// How often the wait for the exec's report looks at the child's state too.
constexpr int ReportPollMs = 20;

void Copy(const std::string& s, char* out, int n) {
  if (n <= 0) return;
  size_t k = s.size() < static_cast<size_t>(n - 1) ? s.size() : static_cast<size_t>(n - 1);
  std::memcpy(out, s.data(), k);
  out[k] = '\0';
}

[[noreturn]] void StartInChild(const char* path, const char* const argv[], int tty, int report) {
  setpgid(0, 0);
  TtySetForeground(tty, getpid());
  // The program gets the signals as a freshly started one would.
  const int defaults[] = {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD, SIGPIPE, SIGXFSZ,
                          SIGHUP,  SIGTERM, SIGWINCH, SIGCONT};
  for (int s : defaults) signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execv(path, const_cast<char* const*>(argv));
  int error = errno;
  ssize_t ignored = write(report, &error, sizeof error);
  (void)ignored;
  _exit(127);
}
// The child was stopped from the keyboard: stop with it, so that the shell
// that started us sees the whole job stopped; when it continues us, the
// child gets the terminal back and goes on. Without a shell that could
// continue us (we lead the session, or our parent lives in another one),
// stopping would hang for good: the child goes on.
void FollowStop(pid_t pid, int tty, pid_t ownGroup) {
  if (getsid(0) != getpid() && getsid(getppid()) == getsid(0)) {
    TtySetForeground(tty, ownGroup);
    raise(SIGSTOP);
  }
  TtySetForeground(tty, pid);
  kill(-pid, SIGCONT);
}
// How long a child told to end gets before it is killed.
constexpr int ChildEndGraceMs = 2000;

// A hang-up or a termination while the child runs is acted on at once, not
// when the child happens to end: the child (its whole group) is told to end
// first, killed if it does not, and the caller then rescues the work. True
// when the child is gone for that reason.
bool EndChildAtHangup(pid_t pid) {
  if (!Signals.hangup) return false;
  kill(-pid, SIGTERM);
  kill(-pid, SIGCONT);  // a stopped child cannot end
  uint64_t until = PlatMonotonicMicros() + static_cast<uint64_t>(ChildEndGraceMs) * 1000;
  int status = 0;
  while (PlatMonotonicMicros() < until) {
    pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid || (w < 0 && errno != EINTR)) return true;
    poll(nullptr, 0, 10);
  }
  kill(-pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}
}  // namespace

int ChildRun(const char* path, const char* const argv[]) {
  int tty = isatty(STDIN_FILENO) ? STDIN_FILENO : -1;
  pid_t ownGroup = getpgrp();
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return errno;

  // While the child runs, the keyboard's signals are its business.
  struct sigaction ignore = {}, oldInt = {}, oldQuit = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    StartInChild(path, argv, tty, pipeEnds[1]);
  }
  close(pipeEnds[1]);
  int result = 0;
  if (pid < 0) {
    result = errno;
  } else {
    setpgid(pid, pid);
    TtySetForeground(tty, pid);
    // The report of the exec and the child's state are watched together: a
    // Ctrl-Z between the fork and the exec stops the child before it can
    // report, and waiting on the report alone would then wait for good.
    bool reported = false;
    bool gone = false;
    while (!reported && !gone) {
      pollfd pfd = {pipeEnds[0], POLLIN, 0};
      int ready = poll(&pfd, 1, ReportPollMs);
      if (ready > 0) {
        int error = 0;
        ssize_t got = read(pipeEnds[0], &error, sizeof error);
        if (got < 0 && errno == EINTR) continue;
        if (got == static_cast<ssize_t>(sizeof error)) result = error;
        reported = true;  // an error, or the end of the pipe at the exec
        continue;
      }
      if (ready < 0 && errno != EINTR) break;
      int status = 0;
      pid_t w = waitpid(pid, &status, WNOHANG | WUNTRACED);
      if (w == pid && WIFSTOPPED(status))
        FollowStop(pid, tty, ownGroup);
      else if (w == pid || (w < 0 && errno != EINTR))
        gone = true;
    }
    // A child that ended before the exec wrote why first.
    if (gone && !reported) {
      int error = 0;
      pollfd pfd = {pipeEnds[0], POLLIN, 0};
      if (poll(&pfd, 1, 0) > 0 && read(pipeEnds[0], &error, sizeof error) == static_cast<ssize_t>(sizeof error))
        result = error;
    }

    for (;;) {
      if (gone) break;
      int status = 0;
      // A server's sockets are served while the child runs, so its clients
      // are answered meanwhile; the child is looked at between two polls.
      // The classroom server hears of the child (the help) as well.
      if (PlatWaitSourcesWatched() || PlatStatePipeActive()) {
        PlatStatePipeLook(PlatMonotonicMicros());
        pollfd fds[PlatWaitSourceMost];
        int n = PlatWaitSourcesFill(fds, PlatWaitSourceMost);
        int ready = poll(fds, static_cast<nfds_t>(n), PlatWaitSourcesPending() ? 0 : ReportPollMs);
        if (ready < 0)
          for (int i = 0; i < n; ++i) fds[i].revents = 0;
        if (ready > 0 || PlatWaitSourcesPending()) PlatWaitSourcesServe(fds, n);
        pid_t w = waitpid(pid, &status, WNOHANG | WUNTRACED);
        if (EndChildAtHangup(pid)) break;
        if (w == 0 || (w < 0 && errno == EINTR)) continue;
        if (w < 0 || !WIFSTOPPED(status)) break;
        FollowStop(pid, tty, ownGroup);
        continue;
      }
      // The handlers restart an interrupted wait, so the child is waited for
      // between looks at the signal pipe, which a hang-up wakes.
      pollfd wake = {SignalsWakeFd(), POLLIN, 0};
      if (poll(&wake, 1, ReportPollMs) > 0) SignalsDrainWake();  // the notes themselves stay
      if (EndChildAtHangup(pid)) break;
      pid_t w = waitpid(pid, &status, WNOHANG | WUNTRACED);
      if (w == 0 || (w < 0 && errno == EINTR)) continue;
      if (w < 0 || !WIFSTOPPED(status)) break;
      FollowStop(pid, tty, ownGroup);
    }
  }
  close(pipeEnds[0]);
  TtySetForeground(tty, ownGroup);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return result;
}

bool ChildCanStart(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}

void ChildLoginShell(char* out, int n) {
  std::string shell = "/bin/sh";
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_shell && pw->pw_shell[0] != '\0')
    shell = pw->pw_shell;
  Copy(shell, out, n);
}

bool ChildOwnDirectory(char* out, int n) {
  char buffer[4096];
  ssize_t len = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (len <= 0) return false;
  std::string path(buffer, static_cast<size_t>(len));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return false;
  std::string dir = path.substr(0, slash);
  if (dir.empty()) dir.assign(1, '/');
  if (dir.size() + 1 > static_cast<size_t>(n)) return false;
  Copy(dir, out, n);
  return true;
}
