// Placeholder until the terminal backend lands: behaves like a terminal
// without input.
#include "platform/session.h"
#include "platform/terminal.h"

bool TermKeyWaiting() { return false; }
BiosKey TermKeyTake() { return {27, 1}; }
bool TermMouseReset() { return false; }
void TermMouseMoveTo(uint16_t, uint16_t) {}
MouseReport TermMousePoll() { return {0, 0, false, false}; }
void TermIdleWait(int) {}

bool SessionStart(const SessionOptions&) { return true; }
void SessionEnd() {}
void SessionSuspend() {}
void SessionResume() {}
void SessionFlush(bool) {}
void SessionInstallBreakFlag(volatile uint8_t*) {}
void SessionOnHangup(void (*)()) {}
