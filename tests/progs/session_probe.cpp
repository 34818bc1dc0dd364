// A small program for the end-to-end tests of the terminal session: it
// takes the terminal, shows the last key and the break count, and on
// command hands the terminal to a child, crashes or ends.
//
//   session_probe break   Ctrl-C is Ctrl-Break (counted on row 2)
//   session_probe key     Ctrl-C arrives as key 3
//   session_probe mouse   polls and resets the mouse on every pass, as the
//                         print dialog does; counts presses of each button
//   session_probe busy    counts passes on row 4 without ever idling
//
// Keys: q ends, s runs a child shell command (writes child_modes.txt),
// v raises SIGSEGV, a calls abort(), e calls exit(0) without SessionEnd. SIGHUP and SIGTERM append a line to
// rescued.txt through the rescue routine.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/session.h"
#include "ui/input.h"
#include "ui/screen.h"
#include "platform/text.h"

namespace {

volatile uint8_t breakFlag = 0;

void Rescue() {
  FILE* f = std::fopen("rescued.txt", "a");
  if (f) {
    std::fputs("rescued\n", f);
    std::fclose(f);
  }
}

void Show(uint8_t row, const Text& label, long value) {
  Text t = label;
  t.Append(NumberText(value, 5));
  ScrWriteText(1, row, 31, t);
}

void RunChild() {
  SessionSuspend();
  SessionWriteText("Hinweis vom Kind\r\n");
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", "stty -a > child_modes.txt; trap -p > child_traps.txt", nullptr);
    _exit(127);
  }
  int status;
  if (pid > 0) waitpid(pid, &status, 0);
  SessionResume();
}

}  // namespace

int main(int argc, char** argv) {
  SessionOptions options;
  options.interruptIsBreak = !(argc > 1 && std::strcmp(argv[1], "key") == 0);
  if (!SessionStart(options)) return 0;
  SessionInstallBreakFlag(&breakFlag);
  SessionOnHangup(Rescue);
  KbdReset();
  ScrClear();
  ScrWriteText(1, 0, 31, "PROBE"_cp);
  ScrGoto(1, 5);
  long breaks = 0;
  bool mouse = argc > 1 && std::strcmp(argv[1], "mouse") == 0;
  bool busy = argc > 1 && std::strcmp(argv[1], "busy") == 0;
  if (mouse) MouseReset();
  long leftPresses = 0, rightPresses = 0, passes = 0, keysRead = 0;
  bool wasLeft = false, wasRight = false;
  for (;;) {
    if (mouse) {
      uint16_t x, y;
      bool left, right;
      MousePoll(&x, &y, &left, &right);
      MouseReset();
      if (left && !wasLeft) Show(3, "LEFT "_cp, ++leftPresses);
      if (right && !wasRight) Show(4, "RIGHT"_cp, ++rightPresses);
      wasLeft = left;
      wasRight = right;
    }
    if (busy) Show(4, "PASS "_cp, ++passes % 100000);
    if (breakFlag) {
      breakFlag = 0;
      Show(2, "BREAK"_cp, ++breaks);
    }
    if (!KbdPressed()) {
      if (!busy) KbdIdle();
      continue;
    }
    uint8_t c = KbdRead();
    if (c == 0) c = KbdRead();
    Show(1, "KEY  "_cp, c);
    Show(5, "COUNT"_cp, ++keysRead);
    if (c == 'q') break;
    if (c == 's') RunChild();
    if (c == 'v') raise(SIGSEGV);
    if (c == 'a') std::abort();
    if (c == 'e') std::exit(0);  // leaves without SessionEnd
  }
  SessionEnd();
  return 0;
}
