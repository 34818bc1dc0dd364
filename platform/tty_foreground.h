// Handing the terminal's foreground to a process group.
#pragma once
#include <sys/types.h>

// Makes group the terminal's foreground process group. Changing it from a
// process outside the foreground raises SIGTTOU unless it is blocked, so it
// is blocked for the call. A negative descriptor does nothing.
void TtySetForeground(int tty, pid_t group);
