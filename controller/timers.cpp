#include "controller/timers.h"

#include "controller/logic.h"
#include "core/process_image.h"

uint16_t TickReading = 0;

namespace timer_detail {
uint32_t ticksSeen = 0;
bool idleOutputsPending = true;

void TimerPhaseWork() {
  if (idleOutputsPending) {
    ClearIdleTimers();
    idleOutputsPending = false;
  }
  if (ControllerTicks == ticksSeen) return;
  ticksSeen = ControllerTicks;
  // One count per observed change of the DOS clock's hundredths.
  uint8_t reading = ControllerHundredths();
  if (reading != TickReading) {
    TimerTick();
    TickReading = reading;
  }
}
}  // namespace timer_detail

namespace {
ProcessImageRecord& P = ProcessImage;
}  // namespace

void TimerPhaseBegin() {
  timer_detail::idleOutputsPending = true;
  // A clock value no run has seen, so the first phase reads the clock.
  timer_detail::ticksSeen = ControllerTicks - 1;
}

void ClearIdleTimers() {
  for (int k = 1; k <= TimerCount; ++k)
    if (P.TimerMode[k] == 0) P.TimerOut[k] = 0;
}

void TimerTick() {
  for (int k = 1; k <= TimerCount; ++k) {
    uint16_t mode = P.TimerMode[k];
    if (mode == 0) continue;
    if (P.TimerValue[k] > 0) --P.TimerValue[k];
    if (mode == 1)
      P.TimerOut[k] = P.TimerValue[k] == 0 ? 1 : 0;
    else if (mode == 2)
      P.TimerOut[k] = P.TimerValue[k] != 0 ? 1 : 0;
  }
}
