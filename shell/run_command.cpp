#include "controller/engine.h"
#include "core/store.h"
#include "lang/checker.h"
#include "runscreen/run_loop.h"
#include "shell/commands.h"
#include "shell/main_program.h"
#include "shell/session_state.h"
#include "ui/input.h"
#include "ui/screen.h"

void RunProgram() {
  MouseHide();
  // The run screen draws with the editor's column variable, so it is put
  // back afterwards.
  int16_t column = EditorState.CurCol;
  // Alt-A also runs from the open File menu, whose slot 1 holds the editor
  // under it. The run takes the menu away and draws it again afterwards over
  // the rewritten window, so that closing it gives back that window and no
  // picture of the menu stays behind.
  bool menuOpen = MenuOpen == 1;
  if (menuOpen) ScrRestore(SaveSlotBase);
  CheckError = 0;
  ScrSave(SaveSlotBase);
  CheckProgram();
  SessionState.checked = true;
  SessionState.checkCode = CheckError != 0 ? ErrorBox.code : 0;
  SessionState.checkLine = CheckError != 0 ? ErrorBox.line : 0;
  if (CheckError == 0) {
    SessionState.inRun = true;
    RunSimulator();
    SessionState.inRun = false;
  }
  MouseHide();
  ScrRestore(SaveSlotBase);
  EditorState.CurCol = column;
  RedrawWindow();
  if (menuOpen) {
    ScrSave(SaveSlotBase);
    FileMenuDraw(MenuItem);
  }
  MouseShow();
}
