#pragma once
// The programs the server runs beside the sessions (a grading, the check
// of a task's scenario, tar for the class's archive): no terminal, standard
// input from /dev/null, standard output into a pipe the server's loop
// reads, nothing else of the server's open.
#include <sys/types.h>

struct ChildStart {
  const char* const* argv = nullptr;  // argv[0] is the program's path
  const char* const* env = nullptr;
  const char* folder = nullptr;       // the child's working folder, if not the server's
  bool errorsToo = false;             // standard error into the pipe as well, else /dev/null
  unsigned cpuSeconds = 0;            // a processor-time limit, 0 for none
};

// Starts the child; its pid, and in *out the pipe's reading end (close on
// exec, blocking). -1 when no pipe or no process could be had.
pid_t StartChild(const ChildStart& how, int* out);
