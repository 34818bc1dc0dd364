#include "platform/pace.h"

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/platform.h"

void PlatPaceUntil(uint64_t untilMicros) {
  if (PlatMode == PlatformMode::Headless) return;
  uint64_t now = PlatMonotonicMicros();
  if (now >= untilMicros) return;
  // The terminal waits in whole milliseconds; a partial one is rounded up
  // so that a short loop still sleeps instead of spinning.
  uint64_t millis = (untilMicros - now + 999) / 1000;
  PlatIdleWait(static_cast<int>(millis));
}
