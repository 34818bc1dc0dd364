// The questions around saving: whether to save unsaved changes, and the
// name of a program that has none yet. SaveUnnamed and ConfirmSave are
// declared with the other commands.
#pragma once
#include <cstdint>

#include "shell/commands.h"
#include "platform/text.h"

inline constexpr int SaveNameLength = 8;

// "Datei speichern" with JA / NEIN / EXIT: 'j', 'n' or 'e'. Draws over the
// screen; the caller restores it.
uint8_t AskSave();
// The name entry: the typed name padded to 8 characters, or "1" when it was
// cancelled or left blank. Gives back every cell it covered.
Text SaveAsDialog();
// The name entry, asked again until its name is free or the user agrees to
// replace the existing file of that name ("Datei ersetzen ?" with JA: replace,
// NEIN or Esc: back to the name entry, EXIT: "1" as a cancel). The program's
// own file is replaced without a question.
Text SaveAsNameDialog();
// "Datei ersetzen ?" with JA / NEIN / EXIT: 'j', 'n' or 'e' (Esc: 'n').
// Draws over the screen; the caller restores it.
uint8_t AskReplace();
// The name entry's box with its labels, without waiting for keys.
void SaveAsDraw();
// Error box 12: the program could not be written.
void ShowSaveFailed();
