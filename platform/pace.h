// Pacing of a loop that must not hold a processor core: waits until a
// moment of the monotonic clock, giving the processor back, and returns at
// once when input arrives.
#pragma once
#include <cstdint>

// In headless mode there is no real time to wait for: it returns at once
// and counts no input poll, so scripted events keep their places.
void PlatPaceUntil(uint64_t untilMicros);
