// What the anchor programs share: the terminal in raw mode on the
// alternate screen, as kalvex takes it, and back at the end. Nothing but
// the C library, so that they show what the terminal and the kernel cost
// without any program of ours around it.
#pragma once
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace anchor {
inline termios saved;

inline void Put(const char* s) {
  size_t left = std::strlen(s);
  while (left > 0) {
    ssize_t n = write(1, s, left);
    if (n <= 0) return;
    s += n;
    left -= static_cast<size_t>(n);
  }
}

inline void TakeTerminal() {
  tcgetattr(0, &saved);
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);
  Put("\x1b[?1049h\x1b[?25l");
}

inline void GiveBack() {
  Put("\x1b[?25h\x1b[?1049l");
  tcsetattr(0, TCSANOW, &saved);
}
}  // namespace anchor
