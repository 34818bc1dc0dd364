// Commands whose code has not landed yet. Each definition is removed here
// when its real one arrives.
#include "shell/commands.h"

void RunProgram() {}
void DosShell() {}
void RunHelp() {}
bool ItemPort() { return false; }

// The three-button dialog.
#include "shell/button_box.h"
uint8_t ButtonBox(const ButtonBoxContents&) { return 'e'; }
