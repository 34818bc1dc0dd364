#include "files/program_file.h"

#include "platform/dos_file.h"
#include "ui/screen.h"

namespace {
constexpr int CtrlZ = 26;
constexpr int MaxTakenPerLine = 255;
}  // namespace

void ReadProgramByte(ProgramReader& r, uint8_t c) {
  if (r.done) return;
  if (r.afterCr) {
    r.afterCr = false;
    if (c == '\n') return;
  }
  if (c == CtrlZ) {
    r.done = true;
    return;
  }
  if (!r.inLine) {
    if (r.count == MaxLines) {
      r.done = true;
      return;
    }
    ++r.count;
    StoreLine(r.count).Clear();
    r.taken = 0;
    r.inLine = true;
  }
  if (c == '\r') {
    r.inLine = false;
    r.afterCr = true;
    return;
  }
  if (r.taken < MaxTakenPerLine) {
    if (r.taken < LineLength) StoreLine(r.count).ch[r.taken] = c;
    ++r.taken;
  }
}

LineNumber LoadProgramFile(const Text& name) {
  if (!DosReadOpen(name.ch, name.len)) return 0;
  ProgramReader reader;
  for (int c = DosReadByte(); c >= 0 && !reader.done; c = DosReadByte())
    ReadProgramByte(reader, static_cast<uint8_t>(c));
  DosReadClose();
  return reader.count;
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
