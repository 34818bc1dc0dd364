// The anchor of the key-to-lamp benchmark: a bare program that answers
// every key by changing one cell (column 5 of row 19, X and O in turn), as
// the run screen answers Space with a lamp. q ends it.
#include "bench/anchor/anchor_common.h"

int main() {
  anchor::TakeTerminal();
  anchor::Put("\x1b[20;6HO");
  bool lit = false;
  for (;;) {
    char c;
    ssize_t n = read(0, &c, 1);
    if (n < 0) continue;
    if (n == 0 || c == 'q') break;
    lit = !lit;
    anchor::Put(lit ? "\x1b[20;6HX" : "\x1b[20;6HO");
  }
  anchor::GiveBack();
  return 0;
}
