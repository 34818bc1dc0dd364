#include "shell/save_dialogs.h"

#include "core/store.h"
#include "files/program_file.h"
#include "files/screen_snapshot.h"
#include "lang/checker.h"
#include "lang/error_messages.h"
#include "shell/button_box.h"
#include "shell/commands.h"
#include "shell/main_program.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {
constexpr uint8_t NameRow = 12;
constexpr uint8_t NameColumn = 34;

const ButtonBoxContents AskSaveContents = {
    "    Datei speichern  "_cp,
    {"   JA   "_cp, "  NEIN  "_cp, "  EXIT  "_cp},
    {4, 3, 3},
    {'j', 'n', 'e'},
    {{'j', 'j'}, {'J', 'j'}, {'n', 'n'}, {'N', 'n'}, {'e', 'e'}, {'E', 'e'}},
    6,
};

const ButtonBoxContents AskReplaceContents = {
    "   Datei ersetzen ?  "_cp,
    {"   JA   "_cp, "  NEIN  "_cp, "  EXIT  "_cp},
    {4, 3, 3},
    {'j', 'n', 'e'},
    {{'j', 'j'}, {'J', 'j'}, {'n', 'n'}, {'N', 'n'}, {'e', 'e'}, {'E', 'e'}, {27, 'n'}},
    7,
};

// Characters a base name cannot carry: the extension and the path are the
// program's to add, and no file name can hold code 0.
bool Refused(uint8_t c) {
  switch (c) {
    case '?':
    case '.':
    case ',':
    case '<':
    case '>':
    case '/':
    case '\\':
    case 0:
      return true;
    default:
      return false;
  }
}

void WriteLabel(uint8_t col, uint8_t row, const Text& label) {
  // The box is grey on grey; the labels get black letters so they can be read.
  ScrPutCellAt(col, row, ' ', 112, 0, label.len);
  ScrGoto(static_cast<uint8_t>(col + 1), static_cast<uint8_t>(row + 1));
  ScrWriteConsole(label);
}

Text ProgramFileName(const Text& name) {
  Text full = TrimRight(name);
  full.Append(".kvx"_cp);
  return UpperText(full);
}
}  // namespace

void SaveAsDraw() {
  ScrFillBox(21, 10, 56, 13, 119);
  ScrDoubleFrame(21, 10, 56, 13, 127);
  ScrWriteText(16, 10, 113, " Speichern unter "_cp);
  ScrShadowRow(23, 14, 58);
  ScrShadowBox(57, 11, 58, 13);

  WriteLabel(22, 11, "  Name der Datei (max 8 stellen)"_cp);
  WriteLabel(32, 12, " >  "_cp);
  WriteLabel(42, 12, "<"_cp);
}

uint8_t AskSave() { return ButtonBox(AskSaveContents); }

uint8_t AskReplace() { return ButtonBox(AskReplaceContents); }

Text SaveAsNameDialog() {
  for (;;) {
    Text r = SaveAsDialog();
    if (r == "1"_cp || !SaveReplacesOtherFile(ProgramFileName(r))) return r;
    MouseHide();
    ScrSave(SaveSlotError);
    MouseShow();
    uint8_t a = AskReplace();
    MouseHide();
    ScrRestore(SaveSlotError);
    MouseShow();
    ShownMinute = 999;
    if (a == 'j') return r;
    if (a == 'e') return "1"_cp;
  }
}

void ShowSaveFailed() {
  MouseHide();
  ScrSave(SaveSlotError);
  MouseShow();
  ShowErrorBox(ErrNotSaved, MsgNotSaved, 0);
  WaitEscOrEnter();
  MouseHide();
  ScrRestore(SaveSlotError);
  MouseShow();
}

Text SaveAsDialog() {
  ScrCursorOff();
  MouseHide();
  SnapshotTake();
  ScrCursorOn();

  SaveAsDraw();

  MouseShow();
  Text name;
  for (int i = 0; i < SaveNameLength; ++i) name.Append(' ');
  int n = 0;
  for (;;) {
    ScrCursorOff();
    UpdateClock();
    ScrSetCursor(0, NameRow, static_cast<uint8_t>(NameColumn + n));
    uint8_t c;
    // An extended key is no character of a name: read whole, its scan code
    // cannot turn up later as a letter. F1 explains the keys.
    if (!KbdNextCode(&c, KeyExtended::Kept)) continue;
    if (c == 0) {
      if (KbdRead() == ScanF1) ShowNameEntryKeys();
      continue;
    }
    if (c == 3) continue;
    if (c == 13) {
      if (TrimRight(name).len == 0) name = "1"_cp;
      break;
    }
    if (c == 27) {
      name = "1"_cp;
      break;
    }
    if (c == 8) {
      if (n > 0) {
        name.ch[n - 1] = ' ';
        --n;
        ScrPutCellAt(static_cast<uint8_t>(NameColumn + n), NameRow, ' ', 112, 0, 1);
      }
      continue;
    }
    if (n < SaveNameLength && !Refused(c)) {
      ++n;
      name.ch[n - 1] = c;
      ScrPutCellAt(static_cast<uint8_t>(NameColumn - 1 + n), NameRow, c, 112, 0, 1);
    }
  }

  ScrCursorOff();
  MouseHide();
  SnapshotPut();
  ScrCursorOn();
  MouseShow();
  // The clock ran on while the box was up; the cells just put back show
  // the minute it opened in.
  ShownMinute = 999;
  return name;
}

Text SaveUnnamed() {
  uint8_t col, row;
  ScrGetCursor(0, &col, &row);
  Text r = SaveAsNameDialog();
  Text result = r;
  if (r == "1"_cp) {
    result = "0"_cp;
  } else if (!SaveProgramFile(ProgramFileName(r))) {
    // Not written: to the callers this is a cancel, so nothing is thrown
    // away and the program keeps its old name and its modified mark.
    ShowSaveFailed();
    result = "0"_cp;
  } else {
    ScrPutCellAt(2, 23, 205, 31, 0, 1);
  }
  ScrSetCursor(0, row, col);
  return result;
}

bool ConfirmSave() {
  ScrSave(SaveSlotBase);
  uint8_t a = AskSave();
  ScrRestore(SaveSlotBase);
  // The question kept the clock running over the screen just put back.
  ShownMinute = 999;
  if (a == 'n') return true;
  if (a != 'j') return false;
  if (EditorState.Named == 1) {
    if (SaveNamedProgram(EditorState.FileName)) return true;
    ShowSaveFailed();
    return false;
  }
  Text r = SaveUnnamed();
  if (r == "0"_cp) return false;
  EditorState.Named = 1;
  EditorState.FileName = ProgramFileName(r);
  ShowFileName("            "_cp);
  ShowFileName(EditorState.FileName);
  return true;
}
