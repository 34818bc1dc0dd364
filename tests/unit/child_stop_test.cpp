// A Ctrl-Z can stop a child program between its fork and its exec, before it
// reports the exec; the start must then go on instead of waiting for good.
// A thread stops every new child once, as soon as it appears, so that some
// of the stops land in that window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "platform/child_process.h"

namespace {
std::atomic<bool> done{false};

void StopEachNewChild(pid_t parent) {
  std::string children = "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
  int last = 0;
  while (!done) {
    std::ifstream f(children);
    int pid;
    while (f >> pid)
      if (pid != last) {
        kill(pid, SIGTSTP);
        last = pid;
      }
  }
}
}  // namespace

TEST(ChildStart, AStopBeforeTheExecDoesNotHangTheStart) {
  pid_t runner = fork();
  ASSERT_GE(runner, 0);
  if (runner == 0) {
    // A session of its own: nobody could continue this process, so a stopped
    // child is continued at once rather than followed into the stop.
    setsid();
    // A start that hangs ends the runner here and fails the test.
    alarm(120);
    std::thread stopper(StopEachNewChild, getpid());
    const char* argv[] = {"/bin/true", nullptr};
    int failed = 0;
    for (int i = 0; i < 100; ++i)
      if (ChildRun("/bin/true", argv) != 0) ++failed;
    done = true;
    stopper.join();
    _exit(failed == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(runner, &status, 0), runner);
  ASSERT_FALSE(WIFSIGNALED(status)) << "a start waited for good (signal " << WTERMSIG(status) << ")";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a start reported an error";
}
