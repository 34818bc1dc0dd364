// The input half of the toolkit: keys one code at a time with the two-call
// protocol for extended keys, and the mouse polled in driver pixels.
#pragma once
#include <cstdint>

// A scan code is waiting to be returned by the next KbdRead.
extern uint8_t KbdPending;
extern uint8_t KbdPendingScan;

struct MouseState {
  uint16_t x;
  uint16_t y;
  bool left;
  bool right;
};

// Clears the pending scan code (program start).
void KbdReset();
// One key code; an extended key gives 0 and, from the next call, its scan code.
uint8_t KbdRead();
// True when a key is waiting in the keyboard buffer (a pending scan code
// does not count).
bool KbdPressed();
// Gives the processor back while a polling loop waits for input: returns at
// once when a key or a mouse event arrives, else after a few milliseconds.
void KbdIdle();

// What a loop that waits for keys does with an extended key.
enum class KeyExtended : uint8_t {
  Kept,     // its 0 is answered now and its scan code by a later read
  Dropped,  // read whole and ignored
};
// One pass of such a loop: with no key waiting it gives the processor back
// and answers false; otherwise it reads one code into *code and answers
// true, except for an extended key that is Dropped.
bool KbdNextCode(uint8_t* code, KeyExtended extended);

bool MouseReset();
void MouseShow();
void MouseHide();
void MousePoll(uint16_t* x, uint16_t* y, bool* left, bool* right);
// The same with the buttons as the bytes 0 and 1 the programs keep them in
// (MouseX, MouseY, MouseL, MouseR of core/globals.h).
void MousePollBytes(uint16_t* x, uint16_t* y, uint8_t* left, uint8_t* right);
void MouseMoveTo(uint16_t x, uint16_t y);
// The nesting count of MouseShow/MouseHide: the pointer shows at 0 (as the
// driver counts, it starts hidden at -1 after a reset).
int MouseVisibility();
