// The anchor of the start-up benchmark: a bare program that draws one full
// 80 x 25 frame in colour (the word READY in its first row) and waits for a
// key.
#include "bench/anchor/anchor_common.h"

int main() {
  anchor::TakeTerminal();
  static char frame[80 * 25 * 12 + 64];
  char* p = frame;
  auto add = [&](const char* s) {
    while (*s) *p++ = *s++;
  };
  add("\x1b[H\x1b[37;44m");
  for (int row = 0; row < 25; ++row) {
    add(row == 0 ? "READY" : "     ");
    for (int col = 5; col < 80; ++col) *p++ = row == 0 ? ' ' : '.';
    if (row < 24) add("\r\n");
  }
  *p = 0;
  anchor::Put(frame);
  char c;
  while (read(0, &c, 1) < 0) {
  }
  anchor::GiveBack();
  return 0;
}
