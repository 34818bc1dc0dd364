// The commands that the main loop dispatches to, each built in its own file.
// A function returning bool answers whether the main-loop pass ends.
#pragma once
#include <cstdint>

// The File menu's state (kept beside the menu's own code in file_menu.cpp).
extern uint8_t MenuOpen;
extern uint8_t MenuItem;
extern uint8_t PressedItem;
extern uint8_t SkipRestore;

// "Ausführen": check, then run the simulator until Esc.
void RunProgram();

// F1 in the editor and in the File menu: a window with the screen's keys.
void ShowEditorKeys();
void ShowMenuKeys();
// F1 in the dialogs: the open dialog, the name entry of the save dialogs,
// and the three-button boxes (their letters from their own table).
void ShowOpenDialogKeys();
void ShowNameEntryKeys();
struct ButtonBoxContents;
void ShowButtonBoxKeys(const ButtonBoxContents& box);
// F8 in the editor: the hints on the program, checked as "Ausführen" checks
// it, in a window; the program's lines stay as typed.
void ShowProgramHints();

// "DOS shell" and "Help": the child programs.
void DosShell();
void RunHelp();

// The File menu.
void OpenFileMenu();
void FileMenuDraw(uint8_t k);
// Step 6 of a main-loop pass: the press and release tests of items 1..7.
bool FileMenuMouseTests();
// Keys while the menu is open: Up (72) and Down (80) as scan codes of
// extended keys, Enter and the item letters as ordinary codes.
bool FileMenuExtendedKey(uint8_t scan);
bool FileMenuKey(uint8_t code);
bool ItemOpen();
bool ItemNew();
bool ItemSave();
bool ItemSaveAs();
bool ItemPrint();
bool ItemPort();

// Asks for a name and writes the unnamed program: the 8-character name, or
// "0" when the user cancelled.
#include "platform/text.h"
Text SaveUnnamed();

// The save question before the program is replaced or the program ends:
// true to proceed, false to cancel.
bool ConfirmSave();

// The way out of the program (Alt-E, "Beenden", Ctrl-Break); returns only
// when the user cancels the save question.
void ExitPath();
