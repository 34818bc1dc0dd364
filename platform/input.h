// The BIOS keyboard buffer and the mouse driver as the programs see them.
// Behind them is either the terminal (the decoder turns its bytes into key
// codes and mouse reports) or, for tests and benchmarks, a script.
#pragma once
#include <cstdint>

// One entry of the BIOS keyboard buffer: a character code, or 0 and the
// scan code of an extended key.
struct BiosKey {
  uint8_t ch;
  uint8_t scan;
};

// The mouse as the driver reports it: pixels, 8 per text column and row.
struct MouseReport {
  uint16_t x;
  uint16_t y;
  bool left;
  bool right;
};

// True when a key is waiting in the buffer (it stays there). Looks at the
// terminal and sends the screen when due; cheap enough to call every step.
bool PlatKeyWaiting();
// Removes the next key, waiting for one when the buffer is empty.
BiosKey PlatKeyTake();
// Switches mouse reporting on; true when a mouse can report.
bool PlatMouseReset();
void PlatMouseMoveTo(uint16_t x, uint16_t y);
// The mouse state. Button changes are handed out one per call, in order, so
// a press and a release that arrive together are both seen.
MouseReport PlatMousePoll();
// Gives the processor back for up to maxMillis, returning early when input
// arrives. Polling loops call it when a pass found nothing to do.
void PlatIdleWait(int maxMillis);

// --- Scripted input for tests and benchmarks (headless mode) ---
// Keys and mouse reports become visible once the given number of input polls
// (PlatKeyWaiting and PlatMousePoll calls) has passed, so a test can place an
// event at a chosen step of a polling loop. A blocking read on an empty
// script ends the test program with a message.
void PlatScriptKey(uint8_t ch, uint8_t scan, uint64_t afterPolls = 0);
void PlatScriptMouse(uint16_t x, uint16_t y, bool left, bool right, uint64_t afterPolls = 0);
void PlatScriptClear();
uint64_t PlatScriptPollCount();
int PlatScriptPendingKeys();
// The longest wait the last PlatIdleWait would have slept, in milliseconds.
int PlatScriptLastIdleWait();
