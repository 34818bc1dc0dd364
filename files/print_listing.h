// "Drucken": the heading dialog and the numbered listing on the printer.
#pragma once
#include "platform/text.h"

inline constexpr int HeadingLength = 51;

// Asks for the heading: its 51 characters, or "exit" when the user
// cancelled (Esc, or the right mouse button). Gives back every cell of the
// screen as it found it.
Text PrintDialog();
// The heading dialog's box and prompt, without waiting for keys.
void PrintDialogDraw();
// Asks for the heading and prints the heading line, the date and every
// program line up to the last one with a character in column 1. A printer
// that is not ready, or a listing that did not reach it whole, is reported
// with error box 10.
void PrintListing();
