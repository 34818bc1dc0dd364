#include "serve/child_process.h"
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#include <initializer_list>

pid_t StartChild(const ChildStart& how, int* out) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    // The server's own handling of signals and its blocked set are not the
    // child's: it ends on SIGPIPE and SIGTERM as any program does.
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(ends[1], 1);
    dup2(how.errorsToo ? ends[1] : null, 2);
    close_range(3, ~0U, 0);
    if (how.folder && chdir(how.folder) != 0) _exit(126);
    if (how.cpuSeconds > 0) {
      struct rlimit cpu = {how.cpuSeconds, how.cpuSeconds};
      setrlimit(RLIMIT_CPU, &cpu);
    }
    execve(how.argv[0], const_cast<char* const*>(how.argv), const_cast<char* const*>(how.env));
    _exit(127);
  }
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return -1;
  }
  *out = ends[0];
  return pid;
}
