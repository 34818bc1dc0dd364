// Kalvex: editor, checker and simulator for instruction-list programs.
#include "platform/session.h"
#include "ui/input.h"
#include "ui/screen.h"

int main() {
  SessionOptions options;
  if (!SessionStart(options)) return 0;
  KbdReset();
  ScrClear();
  for (;;) {
    if (!KbdPressed()) {
      KbdIdle();
      continue;
    }
    uint8_t c = KbdRead();
    if (c == 0 && KbdRead() == 18) break;  // Alt-E
  }
  SessionEnd();
  return 0;
}
