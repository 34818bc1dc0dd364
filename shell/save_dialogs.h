// The questions around saving: whether to save unsaved changes, and the
// name of a program that has none yet. SaveUnnamed and ConfirmSave are
// declared with the other commands.
#pragma once
#include <cstdint>

#include "shell/commands.h"
#include "ui/text.h"

inline constexpr int SaveNameLength = 8;

// "Datei speichern" with JA / NEIN / EXIT: 'j', 'n' or 'e'. Draws over the
// screen; the caller restores it.
uint8_t AskSave();
// The name entry: the typed name padded to 8 characters, or "1" when it was
// cancelled or left blank. Gives back every cell it covered.
Text SaveAsDialog();
// The name entry's box with its labels, without waiting for keys.
void SaveAsDraw();
// Error box 12: the program could not be written.
void ShowSaveFailed();
