// The checker and the numbered error box that every subsystem shares.
#pragma once
#include <cstdint>

#include "shell/store.h"
#include "ui/text.h"

// 0 = no error so far, 1 = an error box was shown.
extern uint8_t CheckError;

// Rewrites lines 1 to "PE" into the canonical layout and reports the first
// error in the error box (slot 5 saved and restored around it).
void CheckProgram();

// Draws the numbered error box and returns at once.
void ShowErrorBox(uint8_t code, const Text& message, LineNumber line);
void DrawErrorFrame();
// Sets CheckError to 1, then waits for Esc or Enter.
void WaitEscOrEnter();
