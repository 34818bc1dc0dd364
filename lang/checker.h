// The checker and the numbered error box that every subsystem shares.
#pragma once
#include <cstdint>

#include "core/store.h"
#include "lang/error_messages.h"
#include "platform/text.h"

// 0 = no error so far, 1 = an error box was shown.
extern uint8_t CheckError;

// The error the box shows, for F1 in it; for a line the checker refused,
// the line as it was typed, before the check rewrote it.
struct ErrorBoxRecord {
  ErrorCode code = 0;
  Text message;
  LineNumber line = 0;
  bool typedKnown = false;
  ProgramLine typed;
  bool programEndFollows = false;
};
extern ErrorBoxRecord ErrorBox;

// Rewrites lines 1 to "PE" into the canonical layout and reports the first
// error in the error box (slot 5 saved and restored around it).
void CheckProgram();

// Draws the numbered error box and returns at once. The message is one of
// the texts of lang/error_messages.h; line 0 when the error is not about a
// program line.
void ShowErrorBox(uint8_t code, const Text& message, LineNumber line);
// The empty box: fill, double frame, shadow and title.
void DrawErrorFrame();
// Sets CheckError to 1, then waits for Esc or Enter; every other key code,
// each half of an extended key included, is dropped.
void WaitEscOrEnter();
// ShowErrorBox followed by WaitEscOrEnter, as printing and saving report.
void ReportError(uint8_t code, const Text& message, LineNumber line);
