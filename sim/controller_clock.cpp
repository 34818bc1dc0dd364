#include "sim/controller_clock.h"

#include "platform/clock.h"

uint32_t ControllerTicks = 0;

namespace {
bool held = false;
// Real ticks minus controller ticks: what the holds have left out. Unsigned
// arithmetic keeps it right across a wrap of the tick count.
uint32_t leftOut = 0;
}  // namespace

uint8_t ControllerHundredths() { return HundredthsOfTicks(ControllerTicks); }

void FollowRealClock(uint32_t realTicks) {
  if (!held) ControllerTicks = realTicks - leftOut;
}

void HoldControllerClock() { held = true; }

void ReleaseControllerClock(uint32_t realTicks) {
  if (!held) return;
  leftOut = realTicks - ControllerTicks;
  held = false;
}

bool ControllerClockHeld() { return held; }

void AdvanceHeldClock() {
  if (held) ++ControllerTicks;
}

void ResetControllerClock() {
  held = false;
  leftOut = 0;
}
