// Drives the Port dialog, the DOS shell and the help launch outside the main
// program, for the end-to-end tests: p opens the Port dialog, s the shell,
// h the help viewer, q ends. Row 0 shows PortOn; row 2 the screen that must
// come back after each of them.
#include "core/globals.h"
#include "platform/session.h"
#include "shell/commands.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace {
void DrawBase() {
  ScrDesktop();
  ScrFillBox(0, 1, 12, 23, 18);
  ScrDoubleFrame(0, 1, 12, 23, 31);
  ScrWriteText(1, 2, 30, "U  E      1"_cp);
  ScrWriteText(1, 3, 30, "=  A      1"_cp);
  ScrWriteText(1, 4, 30, "PE         "_cp);
  ScrWriteHotText(20, 24, "Port-Demo ~Grün"_cp);
  ScrWriteText(1, 0, 112, PortOn ? "PortOn=1"_cp : "PortOn=0"_cp);
  ScrGoto(2, 3);
}
}  // namespace

int main() {
  SessionOptions options;
  if (!SessionStart(options)) return 0;
  KbdReset();
  MouseReset();
  MouseMoveTo(0, 0);
  DrawBase();
  ScrSave(SaveSlotBase);
  for (;;) {
    if (!KbdPressed()) {
      KbdIdle();
      continue;
    }
    uint8_t c = KbdRead();
    if (c == 0) {
      KbdRead();
      continue;
    }
    if (c == 'q') break;
    if (c == 'p') {
      ItemPort();
      ScrWriteText(1, 0, 112, PortOn ? "PortOn=1"_cp : "PortOn=0"_cp);
      ScrSave(SaveSlotBase);
    }
    if (c == 's') DosShell();
    if (c == 'h') RunHelp();
    ScrGoto(2, 3);
  }
  SessionEnd();
  return 0;
}
