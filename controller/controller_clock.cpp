#include "controller/controller_clock.h"

#include "platform/clock.h"

uint32_t ControllerTicks = 0;

namespace {
// The real clock's part: one struct, a run starts from {}.
struct FollowState {
  bool held = false;
  // Real ticks minus controller ticks: what the holds have left out.
  // Unsigned arithmetic keeps it right across a wrap of the tick count.
  uint32_t leftOut = 0;
  // Held at least once in this run.
  bool released = false;
};
FollowState follow;
}  // namespace

uint8_t ControllerHundredths() { return HundredthsOfTicks(ControllerTicks); }

void FollowRealClock(uint32_t realTicks) {
  if (follow.held) return;
  uint32_t ticks = realTicks - follow.leftOut;
  // The moment a scan is paced from can lie a little before the release
  // that computed leftOut; the controller's time never steps back.
  if (follow.released && static_cast<int32_t>(ticks - ControllerTicks) < 0) return;
  ControllerTicks = ticks;
}

void HoldControllerClock() { follow.held = true; }

void ReleaseControllerClock(uint32_t realTicks) {
  if (!follow.held) return;
  follow.leftOut = realTicks - ControllerTicks;
  follow.held = false;
  follow.released = true;
}


void AdvanceHeldClock() {
  if (follow.held) ++ControllerTicks;
}

void ResetControllerClock() { follow = {}; }
