/*
 * Sends each keyboard, mouse and idle call to the script in headless mode and to the terminal
 * otherwise, testing PlatMode anew every time.
 */
#include "platform/input.h"

#include "platform/platform.h"
#include "platform/script.h"
#include "platform/terminal.h"

bool PlatKeyWaiting() {
  return PlatMode == PlatformMode::Headless ? ScriptKeyWaiting() : TermKeyWaiting();
}

BiosKey PlatKeyTake() {
  return PlatMode == PlatformMode::Headless ? ScriptKeyTake() : TermKeyTake();
}

bool PlatMouseReset() {
  return PlatMode == PlatformMode::Headless ? ScriptMouseReset() : TermMouseReset();
}

void PlatMouseMoveTo(uint16_t x, uint16_t y) {
  if (PlatMode == PlatformMode::Headless)
    ScriptMouseMoveTo(x, y);
  else
    TermMouseMoveTo(x, y);
}

// Headless, this counts as an input poll just as PlatKeyWaiting does, so an extra call brings
// later scripted events forward.
MouseReport PlatMousePoll() {
  return PlatMode == PlatformMode::Headless ? ScriptMousePoll() : TermMousePoll();
}

void PlatIdleWait(int maxMillis) {
  if (PlatMode == PlatformMode::Headless)
    ScriptIdleWait(maxMillis);
  else
    TermIdleWait(maxMillis);
}
