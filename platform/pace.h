// Pacing of a loop that must not hold a processor core: waits until a
// moment of the monotonic clock, giving the processor back, and returns at
// once when input arrives; and the frame rate of work that only the eye
// needs.
#pragma once
#include <cstdint>

// Answers the moment it returned at: the deadline itself when it waited
// that long (no second reading of the clock), else the clock's reading.
// In headless mode there is no real time to wait for: it returns at once
// and counts no input poll, so scripted events keep their places.
uint64_t PlatPaceUntil(uint64_t untilMicros);

// True at most about 60 times a second (nowMicros is the caller's reading
// of the monotonic clock); always true in headless mode, so that tests see
// every redraw at once.
bool PlatFrameDue(uint64_t nowMicros);
