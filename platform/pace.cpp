#include "platform/pace.h"

#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/terminal.h"

namespace {
// The renderer sends a frame at most this often; drawing more often into
// the page would only be overwritten before anyone saw it.
constexpr uint64_t FrameMicros = 16000;
uint64_t lastFrame = 0;
}  // namespace

uint64_t PlatPaceUntil(uint64_t untilMicros) {
  if (PlatMode == PlatformMode::Headless) return untilMicros;
  uint64_t now = PlatMonotonicMicros();
  if (now >= untilMicros) return now;
  if (!TermIdleUntil(untilMicros)) return untilMicros;
  return PlatMonotonicMicros();
}

bool PlatFrameDue(uint64_t nowMicros) {
  if (PlatMode == PlatformMode::Headless) return true;
  if (nowMicros - lastFrame < FrameMicros) return false;
  lastFrame = nowMicros;
  return true;
}
