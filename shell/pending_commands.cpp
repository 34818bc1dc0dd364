// Commands whose code has not landed yet. Each definition is removed here
// when its real one arrives.
#include "shell/commands.h"

uint8_t MenuOpen = 0;
uint8_t MenuItem = 1;
uint8_t PressedItem = 0;
uint8_t SkipRestore = 0;

void RunProgram() {}
void DosShell() {}
void RunHelp() {}
void OpenFileMenu() {}
void FileMenuDraw(uint8_t) {}
bool FileMenuMouseTests() { return false; }
bool FileMenuExtendedKey(uint8_t) { return false; }
bool FileMenuKey(uint8_t) { return false; }
bool ItemOpen() { return false; }
bool ItemNew() { return false; }
bool ItemSaveAs() { return false; }
bool ItemPrint() { return false; }
bool ItemPort() { return false; }
bool ConfirmSave() { return false; }
Text SaveUnnamed() { return "0"_cp; }
