#include "lang/checker.h"
#include "ui/input.h"
#include "ui/screen.h"

uint8_t CheckError = 0;

void DrawErrorFrame() {
  ScrFillBox(21, 10, 56, 13, 119);
  ScrDoubleFrame(21, 10, 56, 13, 127);
  ScrShadowRow(23, 14, 58);
  ScrShadowBox(57, 11, 58, 13);
  ScrWriteText(16, 10, 116, " Fehlermeldung "_cp);
}

void ShowErrorBox(uint8_t code, const Text& message, LineNumber line) {
  DrawErrorFrame();
  Text head = "Fehler "_cp;
  head.Append(NumberText(code, 3));
  head.Append("             Linie: "_cp);
  head.Append(NumberText(line, 3));
  ScrWriteText(12, 11, 112, head);
  ScrWriteText(12, 12, 112, message);
  ScrCursorOff();
}

void WaitEscOrEnter() {
  CheckError = 1;
  // Each code is compared in turn, the scan code of an extended key too.
  uint8_t code;
  for (;;)
    if (KbdNextCode(&code, KeyExtended::Kept) && (code == 27 || code == 13)) return;
}

void ReportError(uint8_t code, const Text& message, LineNumber line) {
  ShowErrorBox(code, message, line);
  WaitEscOrEnter();
}
