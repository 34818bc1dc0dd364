// The main program's operations that the File menu and its dialogs call,
// declared here until the main program's own header exists.
#pragma once
#include "ui/text.h"

void RedrawWindow();
void ShowFileName(const Text& t);
void ResetSequence();
void LoadSequence(const Text& n);
// The main loop's clock step, which the modal dialogs keep running.
void UpdateClock();
// Writes the program store to the named file; false when it could not be
// written (the old file is then untouched).
bool SaveProgramFile(const Text& name);
