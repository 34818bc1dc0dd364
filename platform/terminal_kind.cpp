// terminfo is asked only for what terminals differ in: the colour count.
// Alone in this file because <term.h> defines macros for every capability.
#include <term.h>

#include "platform/session_tty.h"

int TermColorCount(int fd) {
  int err = 0;
  if (setupterm(nullptr, fd, &err) != 0) return -1;
  int colors = tigetnum("colors");
  del_curterm(cur_term);
  cur_term = nullptr;
  return colors;
}
