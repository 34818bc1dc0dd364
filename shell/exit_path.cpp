/*
 * Leaves the program: unsaved changes bring the save question first, then the screen kept in
 * SaveSlotDos and the start cursor return before the session and the process end.
 */
#include <cstdlib>

#include "core/globals.h"
#include "core/store.h"
#include "platform/session.h"
#include "shell/commands.h"
#include "shell/main_program.h"
#include "ui/input.h"
#include "ui/screen.h"

void ProgramEnd() {
  SessionEnd();
  std::exit(0);
}

void ExitPath() {
  BreakRequest = 0;
  if (EditorState.Modified == 1) {
    MenuOpen = 0;
    if (SkipRestore == 0) {
      ScrRestore(SaveSlotBase);
      FieldUnderMenuShown();
    }
    ScrSave(SaveSlotBase);
    SkipRestore = 0;
    if (!ConfirmSave()) return;
  }
  ScrClear();
  MouseHide();
  ScrRestore(SaveSlotDos);
  ScrSetCursor(0, StartCursor.row, StartCursor.col);
  ProgramEnd();
}
