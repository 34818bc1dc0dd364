/*
 * Draws the File menu and turns mouse and key input into its seven commands. Opening the menu
 * saves the screen in SaveSlotBase, and that copy later wipes the menu away, so it has to be taken
 * before anything is drawn. Clicks and Enter go through RunItem, while the letter keys call the
 * item functions directly. MenuOpen, MenuItem, PressedItem and SkipRestore carry the state from
 * one call to the next.
 */
#include "shell/file_menu.h"

#include "core/globals.h"
#include "core/store.h"
#include "files/print_listing.h"
#include "files/program_file.h"
#include "shell/editor.h"
#include "shell/main_program.h"
#include "shell/open_dialog.h"
#include "shell/save_dialogs.h"
#include "ui/input.h"
#include "ui/screen.h"

uint8_t MenuOpen = 0;
// Counts from 1 and keeps its value when the menu closes, so the next opening highlights the same
// item.
uint8_t MenuItem = 1;
uint8_t PressedItem = 0;
// Nonzero tells ItemOpen and ExitPath to leave the screen as it is instead of restoring
// SaveSlotBase first.
uint8_t SkipRestore = 0;

namespace {
struct MenuEntry {
  Text text;
  // A screen column, not an index into the text: for the first entry 5 - 3 + 1 = 3, the letter f,
  // which is also its key.
  uint8_t markedColumn;
};

const MenuEntry Entries[MenuItemCount] = {
    {" Öffnen             F3 "_cp, 5}, {" Neu                   "_cp, 4},
    {" Speichern          F2 "_cp, 4}, {" Speichern unter ...   "_cp, 8},
    {" Drucken               "_cp, 4}, {" Port                  "_cp, 4},
    {" Beenden         Alt-E "_cp, 5},
};

constexpr uint8_t BoxLeft = 2, BoxTop = 1, BoxRight = 26, BoxBottom = 9;
constexpr uint8_t TextColumn = 3;

uint8_t ItemRow(uint8_t k) { return static_cast<uint8_t>(k + 1); }

uint8_t AttrAt(uint8_t col, uint8_t row) {
  uint8_t ch, attr;
  ScrReadCell(0, col, row, &ch, &attr);
  return attr;
}

void WriteItem(uint8_t k, TextAttribute textAttr, TextAttribute letterAttr) {
  const MenuEntry& e = Entries[k - 1];
  ScrWriteText(TextColumn / 2 + 1, ItemRow(k), textAttr, e.text);
  ScrPutCellAt(e.markedColumn, ItemRow(k), e.text.At(e.markedColumn - TextColumn + 1), letterAttr,
               0, 1);
}

void RestoreBase() {
  MouseHide();
  ScrRestore(SaveSlotBase);
  MouseShow();
  FieldUnderMenuShown();
}

bool InItemArea(uint8_t k) {
  return MouseX >= MenuMouseLeft && MouseX <= MenuMouseRight && MouseY == MenuItemMouseY(k);
}

// The action behind item k, with what a release or Enter does before it.
bool RunItem(uint8_t k) {
  switch (k) {
    case 1:
      return ItemOpen();
    case 2:
      return ItemNew();
    case 3:
      return ItemSave();
    case 4:
      return ItemSaveAs();
    case 5:
      return ItemPrint();
    case 6:
      return ItemPort();
    default:
      ExitPath();
      return true;
  }
}
}  // namespace

void FileMenuDraw(uint8_t k) {
  ScrCursorOff();
  MouseHide();
  bool onScreen = false;
  // The screen itself tells whether the menu is drawn: a highlighted row has attribute 32 in
  // TextColumn, the blank that starts each entry. Only when none is found are box, frame and
  // shadows painted.
  for (uint8_t row = 2; row <= 7; ++row)
    if (AttrAt(TextColumn, row) == 32) onScreen = true;
  if (!onScreen) {
    ScrFillBox(BoxLeft, BoxTop, BoxRight, BoxBottom, 118);
    ScrSingleFrame(BoxLeft, BoxTop, BoxRight, BoxBottom, 112);
    ScrShadowBox(27, 2, 28, 10);
    ScrShadowRow(4, 10, 27);
  }
  for (uint8_t i = 1; i <= MenuItemCount; ++i) {
    // Moving the bar from item 2 to item 3 finds row 3 still at 32 and rewrites it as normal.
    // After a fresh box fill no row holds 112, so all are written.
    if (AttrAt(TextColumn, ItemRow(i)) != 112) WriteItem(i, 112, 116);
    const MenuEntry& e = Entries[i - 1];
    ScrPutCellAt(e.markedColumn, ItemRow(i), e.text.At(e.markedColumn - TextColumn + 1), 116, 0,
                 1);
  }
  WriteItem(k, 32, 36);
  MouseShow();
}

void OpenFileMenu() {
  // A second save would put the menu itself into SaveSlotBase, and closing could no longer remove
  // it.
  if (MenuOpen == 1) return;
  MouseHide();
  ScrSave(SaveSlotBase);
  MouseShow();
  NoteFieldUnderMenu();
  MenuOpen = 1;
  FileMenuDraw(MenuItem);
}

void CloseFileMenu() {
  RestoreBase();
  MenuOpen = 0;
}

bool FileMenuMouseTests() {
  for (uint8_t k = 1; k <= MenuItemCount; ++k) {
    // The item area lies over the editor text, and the pointer stays where
    // the last click left it: only a press on the open menu arms an item,
    // and a release ends the arming whether or not the menu is still there,
    // so that opening the menu later never fires an old press.
    if (InItemArea(k) && MouseL == 1 && MenuOpen == 1) {
      if (MenuItem != k) {
        MenuItem = k;
        FileMenuDraw(k);
      }
      // While the button is held the arming follows the pointer, so a drag from item 2 to item 3
      // with a release there runs item 3.
      PressedItem = k;
    }
    if (InItemArea(k) && MouseL == 0 && PressedItem == k) {
      PressedItem = 0;
      if (MenuOpen != 1) continue;
      if (k == 3) {
        MenuOpen = 0;
        RestoreBase();
      } else if (k == 6) {
        MenuOpen = 0;
      }
      if (RunItem(k)) return true;
    }
  }
  return false;
}

bool FileMenuExtendedKey(uint8_t scan) {
  if (MenuOpen != 1) return false;
  if (scan != 72 && scan != 80) return false;
  MouseHide();
  // The bar wraps round: Up on item 1 goes to item 7, Down on item 7 to item 1.
  if (scan == 72)
    MenuItem = MenuItem == 1 ? MenuItemCount : static_cast<uint8_t>(MenuItem - 1);
  else
    MenuItem = MenuItem == MenuItemCount ? 1 : static_cast<uint8_t>(MenuItem + 1);
  FileMenuDraw(MenuItem);
  MouseShow();
  return true;
}

bool FileMenuKey(uint8_t code) {
  if (MenuOpen != 1) return false;
  switch (code) {
    case 13:
      return RunItem(MenuItem);
    case 27:
      CloseFileMenu();
      return true;
    case 'f':
    case 'F':
      MenuItem = 1;
      return ItemOpen();
    case 'n':
    case 'N':
      MenuItem = 2;
      return ItemNew();
    case 's':
    case 'S':
      MenuItem = 3;
      MenuOpen = 0;
      RestoreBase();
      return ItemSave();
    case 'c':
    case 'C':
      MenuItem = 4;
      return ItemSaveAs();
    case 'd':
    case 'D':
      MenuItem = 5;
      return ItemPrint();
    case 'p':
    case 'P':
      return ItemPort();
    default:
      return false;
  }
}

bool ItemOpen() {
  MouseHide();
  MenuOpen = 0;
  PressedItem = 0;
  if (SkipRestore == 0) {
    ScrRestore(SaveSlotBase);
    FieldUnderMenuShown();
  }
  if (EditorState.Modified == 1 && !ConfirmSave()) {
    // Slot 1 holds the editor again, so a later open must restore it.
    SkipRestore = 0;
    MouseShow();
    return true;
  }
  MouseShow();
  SkipRestore = 0;
  MouseHide();
  ScrSave(SaveSlotBase);
  MouseShow();
  Text n = TrimRight(OpenDialog());
  LoadSequence(n);
  // The list kept the clock running; the editor put back shows the minute
  // it opened in.
  ShownMinute = 999;
  return true;
}

bool ItemNew() {
  PressedItem = 0;
  if (EditorState.Modified == 1) {
    MenuOpen = 0;
    RestoreBase();
    if (!ConfirmSave()) return true;
  }
  MouseHide();
  ResetSequence();
  return true;
}

bool ItemSaveAs() {
  PressedItem = 0;
  MenuOpen = 0;
  RestoreBase();
  Text name = SaveAsNameDialog();
  if (name == "0"_cp || name == "1"_cp) return true;

  Text oldName = EditorState.FileName;
  uint8_t oldNamed = EditorState.Named;
  // The answer pump becomes PUMP.KVX; trimming keeps trailing blanks from standing before the
  // extension.
  Text full = TrimRight(name);
  full.Append(".kvx"_cp);
  EditorState.FileName = UpperText(full);
  EditorState.Named = 1;
  // Twelve blanks, the length of eight characters plus .KVX, clear the field so that no tail of a
  // longer old name stays behind a shorter one.
  ShowFileName("            "_cp);
  ShowFileName(EditorState.FileName);
  if (!SaveProgramFile(EditorState.FileName)) {
    // The program still lives only under its old name.
    EditorState.FileName = oldName;
    EditorState.Named = oldNamed;
    ShowFileName("            "_cp);
    ShowFileName(oldName);
    ShowSaveFailed();
    return true;
  }
  // The flag falls only after the write succeeded, so a failed save still leads to the save
  // question later.
  if (EditorState.Modified == 1) ClearModifiedMarker();
  return true;
}

bool ItemPrint() {
  MenuItem = 5;
  FileMenuDraw(5);
  MenuOpen = 0;
  RestoreBase();
  // The menu is gone by now, so this copy holds the screen without it, to return to after
  // printing.
  ScrSave(SaveSlotChild);
  PrintListing();
  ScrRestore(SaveSlotChild);
  PressedItem = 0;
  return false;
}
