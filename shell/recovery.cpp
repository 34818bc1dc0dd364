#include "shell/recovery.h"

#include <string>

#include "core/store.h"
#include "files/program_file.h"
#include "platform/safe_text.h"
#include "platform/session.h"

bool WriteRecoveryFile() {
  if (EditorState.Modified != 1) return true;
  std::string where;
  bool elsewhere = false;
  if (!WriteRescueFile(EditorState.FileName, &where, &elsewhere)) {
    // Said once the terminal is back, and the exit code says it too: a
    // rescue that failed must not look like one that worked.
    SessionSayAtExit("kalvex: das Programm konnte nicht gerettet werden: die Änderungen sind verloren\n", 1);
    return false;
  }
  if (elsewhere) {
    std::string note = "kalvex: neben der Datei ging es nicht; das Programm ist gerettet in " + SafeText(where) + "\n";
    SessionSayAtExit(note.c_str(), 0);
  }
  return true;
}
