// Placeholder until the checker lands.
#include "lang/checker.h"

uint8_t CheckError = 0;
void CheckProgram() {}
void ShowErrorBox(uint8_t, const Text&, LineNumber) {}
void DrawErrorFrame() {}
void WaitEscOrEnter() {}
