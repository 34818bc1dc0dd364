#include "lang/checker.h"
#include "shell/commands.h"
#include "shell/main_program.h"
#include "shell/store.h"
#include "sim/engine.h"
#include "ui/input.h"
#include "ui/screen.h"

void RunProgram() {
  MouseHide();
  // The run screen draws with the editor's column variable, so it is put
  // back afterwards.
  int16_t column = EditorState.CurCol;
  CheckError = 0;
  ScrSave(SaveSlotBase);
  CheckProgram();
  if (CheckError == 0) RunSimulator();
  MouseHide();
  ScrRestore(SaveSlotBase);
  EditorState.CurCol = column;
  RedrawWindow();
  MouseShow();
}
