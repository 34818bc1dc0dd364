#include "controller/controller_clock.h"

#include "platform/clock.h"

uint32_t ControllerTicks = 0;

namespace {
bool held = false;
// Real ticks minus controller ticks: what the holds have left out. Unsigned
// arithmetic keeps it right across a wrap of the tick count.
uint32_t leftOut = 0;
// Held at least once in this run.
bool released = false;
}  // namespace

uint8_t ControllerHundredths() { return HundredthsOfTicks(ControllerTicks); }

void FollowRealClock(uint32_t realTicks) {
  if (held) return;
  uint32_t ticks = realTicks - leftOut;
  // The moment a scan is paced from can lie a little before the release
  // that computed leftOut; the controller's time never steps back.
  if (released && static_cast<int32_t>(ticks - ControllerTicks) < 0) return;
  ControllerTicks = ticks;
}

void HoldControllerClock() { held = true; }

void ReleaseControllerClock(uint32_t realTicks) {
  if (!held) return;
  leftOut = realTicks - ControllerTicks;
  held = false;
  released = true;
}


void AdvanceHeldClock() {
  if (held) ++ControllerTicks;
}

void ResetControllerClock() {
  held = false;
  leftOut = 0;
  released = false;
}
