#include "shell/recovery.h"

#include "core/store.h"
#include "files/program_file.h"

bool WriteRecoveryFile() {
  if (EditorState.Modified != 1) return true;
  return WriteRescueFile(EditorState.FileName);
}
