#include "files/program_file.h"

#include <cstring>

#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "ui/screen.h"

namespace {
constexpr int CtrlZ = 26;
constexpr int MaxTakenPerLine = 255;
// What a load reads at most: 4000 lines of 255 characters, as the lines of
// a text file were read, and a little to see whether anything follows. A
// bigger file is cut there rather than read to its end (which took seconds
// for a file of gigabytes).
constexpr long ReadBudget = static_cast<long>(MaxLines) * (MaxTakenPerLine + 2) + 65536;

struct ProgramHome {
  bool set;
  Text name;  // the name the program holds for this file
  DosPlace place;
};
ProgramHome home = {false, {}, {}};
LineNumber lastCut = 0;
// Every save that reached the disk, whichever way it was asked for.
uint32_t savesDone = 0;

void SetHome(const DosPlace& place, const Text& name) {
  home.set = true;
  home.name = name;
  home.place = place;
}

bool HomeOf(const Text& name, DosPlace* place) {
  if (home.set && home.name == name) {
    *place = home.place;
    return true;
  }
  return DosFindPlace(name.ch, name.len, place);
}

// Nothing but blanks and line ends: nothing a program line would lose.
bool Nothing(int c) { return c == ' ' || c == '\r' || c == '\n'; }

// The store as the file holds it: 13 bytes a line up to the last used one.
uint8_t fileBytes[MaxLines * (LineLength + 2)];

size_t StoreBytes() {
  LineNumber n = LastUsedLine();
  size_t at = 0;
  for (LineNumber k = 1; k <= n; ++k) {
    const ProgramLine& line = StoreLine(k);
    for (int i = 0; i < LineLength; ++i) fileBytes[at++] = line.ch[i];
    fileBytes[at++] = '\r';
    fileBytes[at++] = '\n';
  }
  return at;
}

bool SaveAt(const DosPlace& place, const Text& name) {
  uint8_t col, row;
  ScrGetCursor(0, &col, &row);
  bool ok = DosWriteFile(place, fileBytes, StoreBytes());
  if (ok) {
    SetHome(place, name);
    ++savesDone;
  }
  ScrPutCellAt(2, 23, 205, 31, 0, 1);
  ScrSetCursor(0, row, col);
  return ok;
}
}  // namespace

LineNumber LoadProgramFile(const Text& name) {
  DosPlace place;
  lastCut = 0;
  if (!DosFindPlace(name.ch, name.len, &place)) return 0;
  return LoadProgramFileAt(place, name);
}

void ReadProgramByte(ProgramReader& r, uint8_t c) {
  if (r.done) {
    // Anything but blanks, line ends and more Ctrl-Z is text the store did
    // not take.
    if (r.cut == 0 && !Nothing(c) && c != CtrlZ) r.cut = r.rest;
    return;
  }
  if (r.afterCr) {
    r.afterCr = false;
    if (c == '\n') return;
  }
  if (c == CtrlZ) {
    r.done = true;
    r.rest = r.inLine ? r.count : static_cast<LineNumber>(r.count + 1);
    return;
  }
  if (!r.inLine) {
    if (r.count == MaxLines) {
      r.done = true;
      r.rest = MaxLines + 1;
      ReadProgramByte(r, c);
      return;
    }
    ++r.count;
    StoreLine(r.count).Clear();
    r.taken = 0;
    r.inLine = true;
  }
  if (c == '\r' || c == '\n') {
    r.inLine = false;
    r.afterCr = c == '\r';
    return;
  }
  if (r.taken >= LineLength && c != ' ' && r.cut == 0) r.cut = r.count;
  if (r.taken < MaxTakenPerLine) {
    if (r.taken < LineLength) StoreLine(r.count).ch[r.taken] = c;
    ++r.taken;
  }
}

LineNumber LoadProgramFileAt(const DosPlace& place, const Text& name) {
  lastCut = 0;
  if (!DosReadOpenAt(place)) return 0;
  SetHome(place, name);
  ProgramReader reader;
  long read = 0;
  int c = 0;
  // Past the lines kept, reading goes on only until lost text turns up.
  while (read < ReadBudget && !(reader.done && reader.cut != 0) && (c = DosReadByte()) >= 0) {
    ++read;
    ReadProgramByte(reader, static_cast<uint8_t>(c));
  }
  if (read >= ReadBudget && c >= 0 && reader.cut == 0 && DosReadByte() >= 0)
    reader.cut = reader.done ? reader.rest : (reader.count > 0 ? reader.count : LineNumber{1});
  DosReadClose();
  lastCut = reader.cut;
  return reader.count;
}

LineNumber LastLoadCut() { return lastCut; }

uint32_t ProgramSaves() { return savesDone; }

bool SaveProgramFile(const Text& name) {
  DosPlace place;
  if (!DosFindPlace(name.ch, name.len, &place)) {
    uint8_t col, row;
    ScrGetCursor(0, &col, &row);
    ScrPutCellAt(2, 23, 205, 31, 0, 1);
    ScrSetCursor(0, row, col);
    return false;
  }
  return SaveAt(place, name);
}

bool SaveNamedProgram(const Text& name) {
  if (home.set && home.name == name) return SaveAt(home.place, name);
  return SaveProgramFile(name);
}

bool SaveReplacesOtherFile(const Text& name) {
  DosPlace place;
  if (!DosFindPlace(name.ch, name.len, &place) || !DosPlaceHoldsFile(place)) return false;
  return !(home.set && DosSameFile(place, home.place));
}

bool WriteRescueFile(const Text& name, std::string* where, bool* elsewhere) {
  if (elsewhere != nullptr) *elsewhere = false;
  DosPlace place;
  bool found = HomeOf(name, &place);
  if (found && DosWriteNewFile(place, ".save", fileBytes, StoreBytes(), where)) return true;
  // Nothing of the work may be lost: the user's own place takes it, under
  // the file's name (the last part of the name when its directory is gone).
  char entry[DosEntryCapacity] = "NONAME.KVX";
  if (found) {
    std::memcpy(entry, place.entry, sizeof entry);
  } else {
    int start = 0;
    for (int i = 0; i < name.len; ++i)
      if (name.ch[i] == '\\' || name.ch[i] == '/') start = i + 1;
    char utf8[DosEntryCapacity];
    if (name.len > start && Cp437TextToUtf8(name.ch + start, static_cast<size_t>(name.len - start), utf8, sizeof utf8) > 0)
      std::memcpy(entry, utf8, sizeof entry);
  }
  DosPlace own;
  if (!DosPrivateRescuePlace(entry, &own) || !DosWriteNewFile(own, ".save", fileBytes, StoreBytes(), where))
    return false;
  if (elsewhere != nullptr) *elsewhere = true;
  return true;
}

void ForgetProgramFile() {
  home.set = false;
  home.name = Text{};
  lastCut = 0;
}
