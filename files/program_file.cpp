#include "files/program_file.h"

#include "platform/dos_file.h"
#include "ui/screen.h"

namespace {
constexpr int CtrlZ = 26;
constexpr int MaxTakenPerLine = 255;
}  // namespace

LineNumber LoadProgramFile(const Text& name) {
  if (!DosReadOpen(name.ch, name.len)) return 0;
  LineNumber count = 0;
  int c = DosReadByte();
  while (c >= 0 && c != CtrlZ && count < MaxLines) {
    ++count;
    ProgramLine& line = StoreLine(count);
    line.Clear();
    int taken = 0;
    // One line: up to CR (with the LF that follows it), Ctrl-Z or the end.
    while (c >= 0 && c != CtrlZ && c != '\r') {
      if (taken < MaxTakenPerLine) {
        if (taken < LineLength) line.ch[taken] = static_cast<uint8_t>(c);
        ++taken;
      }
      c = DosReadByte();
    }
    if (c == '\r') {
      c = DosReadByte();
      if (c == '\n') c = DosReadByte();
    }
  }
  DosReadClose();
  return count;
}

bool WriteStoreFile(const Text& name, const char* suffix) {
  if (!DosWriteBegin(name.ch, name.len, suffix)) return false;
  LineNumber n = LastUsedLine();
  bool ok = true;
  for (LineNumber k = 1; k <= n && ok; ++k) {
    uint8_t buf[LineLength + 2];
    const ProgramLine& line = StoreLine(k);
    for (int i = 0; i < LineLength; ++i) buf[i] = line.ch[i];
    buf[LineLength] = '\r';
    buf[LineLength + 1] = '\n';
    ok = DosWriteBytes(buf, sizeof buf);
  }
  if (!ok) {
    DosWriteAbort();
    return false;
  }
  return DosWriteCommit();
}

bool SaveProgramFile(const Text& name) {
  uint8_t col, row;
  ScrGetCursor(0, &col, &row);
  bool ok = WriteStoreFile(name, "");
  ScrPutCellAt(2, 23, 205, 31, 0, 1);
  ScrSetCursor(0, row, col);
  return ok;
}
