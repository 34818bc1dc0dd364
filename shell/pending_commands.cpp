// Commands whose code has not landed yet. Each definition is removed here
// when its real one arrives.
#include "shell/commands.h"


void RunProgram() {}
void DosShell() {}
void RunHelp() {}
bool ItemSave() { return false; }
bool ItemPort() { return false; }
void ExitPath() {}

// The main program's operations that the File menu calls.
#include "shell/menu_needs.h"
void RedrawWindow() {}
void ShowFileName(const Text&) {}
void ResetSequence() {}
void LoadSequence(const Text&) {}
void UpdateClock() {}
bool SaveProgramFile(const Text&) { return false; }

// The three-button dialog.
#include "shell/button_box.h"
uint8_t ButtonBox(const ButtonBoxContents&) { return 'e'; }
