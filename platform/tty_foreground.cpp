/*
 * Restores the caller's whole signal mask after the change, so a SIGTTOU blocked before stays
 * blocked.
 */
#include "platform/tty_foreground.h"

#include <signal.h>
#include <unistd.h>

void TtySetForeground(int tty, pid_t group) {
  if (tty < 0) return;
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  sigprocmask(SIG_BLOCK, &block, &old);
  tcsetpgrp(tty, group);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}
