#include "core/globals.h"
#include "core/store.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/video.h"
#include "runtime/modbus_attach.h"
#include "shell/commands.h"
#include "shell/diagram_window.h"
#include "shell/editor.h"
#include "shell/main_program.h"
#include "shell/session_state.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {
EditorStateRecord& E = EditorState;


bool InMenuArea() { return MouseX >= 24 && MouseX <= 200 && MouseY >= 16 && MouseY <= 64; }

bool OnTitle() {
  if (MouseY != 0) return false;
  return (MouseX >= 32 && MouseX <= 64) || (MouseX >= 104 && MouseX <= 168) ||
         (MouseX >= 208 && MouseX <= 232) || (MouseX >= 424 && MouseX <= 488);
}

// The line/column field as the screen under the menu holds it. Cursor keys
// act while the menu is open and the field follows them, but closing the
// menu brings the old field back; the next pass must then write it again.
int16_t fieldLineUnderMenu = 0;
int16_t fieldColUnderMenu = 0;

void CloseMenu() {
  MouseHide();
  ScrRestore(SaveSlotBase);
  MouseShow();
  MenuOpen = 0;
  FieldUnderMenuShown();
}

void EditorClick() {
  if (MouseX < 8 || MouseX > 88 || MouseY < 16 || MouseY > 176 || MouseL != 1 || MenuOpen != 0) return;
  int line = MouseY / 8 + E.TopLine - 2;
  // A window row over a line number outside the program shows blank and
  // leaves the cursor where it was.
  if (line < 1 || line > MaxLines) return;
  E.CurCol = static_cast<int16_t>(MouseX / 8 - 1);
  E.CurLine = static_cast<LineNumber>(line);
  E.WinRow = static_cast<int16_t>(E.CurLine - E.TopLine + 1);
}

void TitleClicks() {
  if (MouseY != 0 || MouseL != 1 || MouseWasDown != 0) return;
  if (MouseX >= 32 && MouseX <= 64) {
    OpenFileMenu();
    return;
  }
  if (MenuOpen != 0) return;
  if (MouseX >= 104 && MouseX <= 168)
    RunProgram();
  else if (MouseX >= 208 && MouseX <= 232)
    RunHelp();
  else if (MouseX >= 424 && MouseX <= 488)
    DosShell();
}

void PlaceCursor() {
  if (MenuOpen != 0)
    ScrCursorOff();
  else if (E.Overwrite == 1)
    VidSetCursorShape(1, 17);
  else
    VidSetCursorShape(11, 12);
  MouseShow();
  ScrSetCursor(0, static_cast<uint8_t>(E.WinRow + 1), static_cast<uint8_t>(E.CurCol + 1));
}

void RefreshLineColumn() {
  if (E.CurCol == ShownCol && E.CurLine == ShownLine) return;
  MouseHide();
  ScrGoto(8, 24);
  ScrWriteConsole(NumberText(E.CurCol + 1, 2));
  ScrGoto(7, 24);
  ScrWriteConsole(":"_cp);
  ScrGoto(3, 24);
  ScrWriteConsole(NumberText(E.CurLine, 4));
  MouseShow();
  ShownCol = E.CurCol;
  ShownLine = E.CurLine;
  // The console write moved the cursor; the terminal must not show it there.
  ScrSetCursor(0, static_cast<uint8_t>(E.WinRow + 1), static_cast<uint8_t>(E.CurCol + 1));
}

// The keys that leave the editor's screen take the diagram window off first,
// so that whatever they draw finds the screen as it was.
bool LeavesEditor(uint8_t scan) {
  switch (scan) {
    case ScanAltE: case ScanAltA: case ScanAltS: case ScanAltD: case ScanAltH: case ScanF2: case ScanF3:
      return true;
    default:
      return false;
  }
}

void ExtendedKey(uint8_t scan) {
  if (LeavesEditor(scan)) DiagramWindowClose();
  switch (scan) {
    case ScanAltE:
      if (MenuOpen == 0) SkipRestore = 1;
      ExitPath();
      break;
    case ScanAltA: RunProgram(); break;
    case ScanAltS: DosShell(); break;
    case ScanAltD: OpenFileMenu(); break;
    case ScanAltH: RunHelp(); break;
    case ScanF1:
      if (MenuOpen != 0)
        ShowMenuKeys();
      else
        ShowEditorKeys();
      break;
    case ScanF8:
      if (MenuOpen == 0) ShowProgramHints();
      break;
    case ScanF2: ItemSave(); break;
    case ScanF3:
      if (MenuOpen == 0) SkipRestore = 1;
      ItemOpen();
      break;
    case ScanHome: EditHome(); break;
    case ScanUp:
      if (MenuOpen != 0)
        FileMenuExtendedKey(scan);
      else
        EditUp();
      break;
    case ScanPgUp: EditPageUp(); break;
    case ScanLeft: EditLeft(); break;
    case ScanRight: EditRight(); break;
    case ScanEnd: EditEnd(); break;
    case ScanDown:
      if (MenuOpen != 0)
        FileMenuExtendedKey(scan);
      else
        EditDown();
      break;
    case ScanPgDn: EditPageDown(); break;
    case ScanIns: EditToggleOverwrite(); break;
    case ScanDel: EditDelete(); break;
    case ScanCtrlPgDn: EditBottom(); break;
    case ScanCtrlPgUp: EditTop(); break;
    case ScanF10:
      if (MenuOpen == 0) DiagramWindowKey();
      break;
    default: break;
  }
}

bool IsItemLetter(uint8_t c) {
  switch (c) {
    case 'f': case 'F': case 'n': case 'N': case 's': case 'S':
    case 'c': case 'C': case 'd': case 'D': case 'p': case 'P':
      return true;
    default:
      return false;
  }
}

// Returns true when the key was a typed character that reached the store.
bool OrdinaryKey(uint8_t c) {
  if (c == KeyEnter) {
    if (MenuOpen != 0)
      FileMenuKey(c);
    else
      EditEnter();
    return false;
  }
  if (c == KeyEsc) {
    if (MenuOpen != 0) CloseMenu();
    return false;
  }
  if (MenuOpen != 0) {
    if (IsItemLetter(c)) FileMenuKey(c);
    return false;
  }
  if (c == 3) return false;  // Ctrl-C typed as a key
  if (c == 8) {
    EditBackspace();
    return false;
  }
  EditType(c);
  return true;
}

uint16_t lastX = 0xFFFF, lastY = 0xFFFF;
uint8_t lastL = 0xFF, lastR = 0xFF;

bool MouseChanged() {
  bool changed = MouseX != lastX || MouseY != lastY || MouseL != lastL || MouseR != lastR;
  lastX = MouseX;
  lastY = MouseY;
  lastL = MouseL;
  lastR = MouseR;
  return changed;
}
}  // namespace

void NoteFieldUnderMenu() {
  fieldLineUnderMenu = ShownLine;
  fieldColUnderMenu = ShownCol;
}

void FieldUnderMenuShown() {
  ShownLine = fieldLineUnderMenu;
  ShownCol = fieldColUnderMenu;
}

void UpdateClock() {
  TimeOfDay t = PlatTimeOfDay();
  if (t.minute == ShownMinute) return;
  // Dialogs with a text cursor call this too: the cursor stays where it was.
  uint8_t col, row;
  ScrGetCursor(0, &col, &row);
  MouseHide();
  uint8_t digits[5] = {static_cast<uint8_t>('0' + t.hour / 10 % 10), static_cast<uint8_t>('0' + t.hour % 10),
                       ':', static_cast<uint8_t>('0' + t.minute / 10 % 10),
                       static_cast<uint8_t>('0' + t.minute % 10)};
  for (int i = 0; i < 5; ++i) ScrPutCellAt(static_cast<uint8_t>(73 + i), 0, digits[i], 112, 0, 1);
  ShownMinute = t.minute;
  MouseShow();
  ScrSetCursor(0, row, col);
}

bool MainLoopPass() {
  UpdateClock();
  StoreLine(SpareLine).Clear();
  MousePollBytes(&MouseX, &MouseY, &MouseL, &MouseR);
  bool busy = MouseChanged();
  if (BreakRequest == 1) {
    SessionHandling handling;
    if (MenuOpen == 0) SkipRestore = 1;
    BreakRequest = 0;
    ExitPath();
    return true;
  }
  EditorClick();
  DiagramWindowTrackCursor();
  {
    SessionHandling handling;
    if (FileMenuMouseTests()) return true;
  }
  if (!InMenuArea()) {
    PressedItem = 0;
    if (!OnTitle() && MouseL == 1) {
      if (MenuOpen != 0) CloseMenu();
      return busy;
    }
  }
  if (MouseY == 0 && MouseL == 1 && MouseWasDown == 0) DiagramWindowClose();
  {
    SessionHandling handling;
    TitleClicks();
  }
  PlaceCursor();
  RefreshLineColumn();
  if (KbdPressed()) {
    Key k = KbdTake();
    SessionHandling handling;
    if (k.Extended()) {
      ExtendedKey(k.scan);
      if (k.scan != ScanF10) DiagramWindowFollow();
      return true;
    }
    if (OrdinaryKey(k.ch)) MouseWasDown = MouseL;
    DiagramWindowFollow();
    return true;
  }
  MouseWasDown = MouseL;
  return busy;
}

// The editor with nothing to do sleeps until a key, the mouse or a signal
// arrives, or until the minute in the menu bar changes, instead of looking
// a hundred times a second. A Modbus client is answered within the wait
// (platform/wait_sources.h).
void IdleUntilClockChanges() {
  TimeOfDay t = PlatTimeOfDay();
  int second = t.second > 59 ? 59 : t.second;
  int hundredths = t.hundredths > 99 ? 99 : t.hundredths;
  // Woken a little early by the rounding, the next wait is a short one.
  PlatIdleWait((59 - second) * 1000 + (100 - hundredths) * 10);
}

void MainLoop() {
  for (;;) {
    // Between runs a Modbus client reads the image as the last run left
    // it; it does not change until the next run.
    RuntimeServeIdle(PlatMonotonicMicros());
    if (!MainLoopPass()) IdleUntilClockChanges();
  }
}
