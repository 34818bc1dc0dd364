// "DOS shell" and "Help": the two child programs. While one runs, the
// editor's screen waits in slot 6 and the terminal belongs to the child.
#include <cstring>

#include "core/launch_token.h"
#include "lang/checker.h"
#include "lang/error_messages.h"
#include "platform/classroom.h"
#include "platform/child_process.h"
#include "platform/cp437.h"
#include "platform/session.h"
#include "shell/commands.h"
#include "shell/session_state.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace {
constexpr int PathCapacity = 4096;
char ProgramPath[PathCapacity];

// The hint goes onto the terminal's own screen, where the shell's output of
// last time still stands, at its cursor and without a line end, so the
// shell's prompt follows it on the same line.
void WriteShellHint() {
  static constexpr Text hint = "Geben Sie exit ein um zurück zu kommen ..."_cp;
  char utf8[3 * 255 + 1];
  if (Cp437TextToUtf8(hint.ch, hint.len, utf8, sizeof utf8) >= 0) SessionWriteText(utf8);
}

// The error box stays until Esc; an extended key is read whole, so that its
// scan code is never taken for Esc.
void WaitForEsc() {
  uint8_t code;
  for (;;)
    if (KbdNextCode(&code, KeyExtended::Dropped) && code == 27) return;
}
}  // namespace

void DosShell() {
  MouseHide();
  ScrSave(SaveSlotChild);
  // A shell would give a pupil the server's machine: it stays shut, and the
  // box says why instead of pretending the shell is missing.
  if (ClassroomActive()) {
    MouseShow();
    ShowErrorBox(ErrShellMissing, MsgShellLocked, 0);
    WaitForEsc();
    MouseHide();
    ScrRestore(SaveSlotChild);
    MouseShow();
    return;
  }
  ChildLoginShell(ProgramPath, PathCapacity);
  // The hint goes onto the terminal's own screen, which the program's exit
  // shows again: it is written only when a shell will take over from it.
  int failure = -1;
  if (ChildCanStart(ProgramPath)) {
    SessionSuspend();
    WriteShellHint();
    const char* argv[] = {ProgramPath, nullptr};
    failure = ChildRun(ProgramPath, argv);
    SessionResume();
  }
  ScrRestore(SaveSlotChild);
  MouseShow();
  if (failure == 0) return;
  ShowErrorBox(11, " Command.com liegt nicht im Root"_cp, 0);
  WaitForEsc();
  MouseHide();
  ScrRestore(SaveSlotChild);
  MouseShow();
}

void RunHelp() {
  MouseHide();
  ScrSave(SaveSlotChild);
  // The token exists whole only for the moment of the start.
  char token[sizeof LaunchToken];
  std::memcpy(token, LaunchTokenFirstHalf, 5);
  std::memcpy(token + 5, LaunchTokenSecondHalf, 5);
  token[10] = '\0';
  // The help viewer is the one beside this program, never one that happens
  // to lie in the current directory.
  constexpr char name[] = "/tulmar";
  // Without one there, the terminal is not handed over for nothing.
  if (ChildOwnDirectory(ProgramPath, PathCapacity - static_cast<int>(sizeof name)) &&
      ChildCanStart(std::strcat(ProgramPath, name))) {
    const char* argv[] = {ProgramPath, token, nullptr};
    SessionSuspend();
    SessionState.inHelp = true;
    ChildRun(ProgramPath, argv);
    SessionState.inHelp = false;
    SessionResume();
  }
  ScrRestore(SaveSlotChild);
  MouseShow();
}
