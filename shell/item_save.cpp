#include "core/store.h"
#include "files/program_file.h"
#include "lang/checker.h"
#include "lang/error_messages.h"
#include "shell/commands.h"
#include "shell/editor.h"
#include "shell/main_program.h"
#include "ui/screen.h"

namespace {
// A save that did not reach the disk keeps the program marked as changed, so
// the save question still protects it.
void ReportSaveFailure() {
  ScrSave(SaveSlotError);
  ShowErrorBox(ErrNotSaved, MsgNotSaved, 0);
  WaitEscOrEnter();
  ScrRestore(SaveSlotError);
}
}  // namespace

bool ItemSave() {
  EditorStateRecord& e = EditorState;
  if (MenuOpen == 1) {
    MenuOpen = 0;
    ScrRestore(SaveSlotBase);
  }
  if (e.Named == 1) {
    if (!SaveNamedProgram(e.FileName)) {
      ReportSaveFailure();
      return true;
    }
  } else {
    Text name = SaveUnnamed();
    if (name.len == 1 && name.At(1) == '0') return true;
    Text full = TrimRight(name);
    full.Append(".kvx"_cp);
    e.Named = 1;
    e.FileName = UpperText(full);
    ShowFileName("            "_cp);
    ShowFileName(e.FileName);
  }
  if (e.Modified == 1) ClearModifiedMarker();
  return true;
}
