// The terminal behind page 0, the keyboard and the mouse: raw mode, the
// alternate screen, the renderer, the input decoder, signals. Only
// platform/ includes this; the programs reach it through platform/session.h.
#pragma once
#include <cstdint>

#include "platform/input.h"

bool TermKeyWaiting();
BiosKey TermKeyTake();
bool TermMouseReset();
void TermMouseMoveTo(uint16_t x, uint16_t y);
MouseReport TermMousePoll();
void TermIdleWait(int maxMillis);
// Sends the screen and waits until a moment of the monotonic clock or until
// input arrives; true when input (or a signal) cut the wait short.
bool TermIdleUntil(uint64_t untilMicros);
