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

bool TimerNumber(int32_t k) { return k >= 1 && k <= TimerCount; }

// L KT followed by SE (mode 1) or SI (mode 2): a one starts an idle timer
// with the constant, a zero reloads it and stops it. The timer is the one
// the next line names.
void StartTimer(int n, const DecodedLine& d, uint16_t mode) {
  CarryRlo(n);
  int32_t k = d.nextNumber;
  if (!TimerNumber(k)) return;
  if (LineRlo(n) == 1) {
    if (P.TimerMode[k] == 0) {
      P.TimerValue[k] = d.constant;
      P.TimerMode[k] = mode;
      // A pulse is on from its start; an on-delay only once it has run out.
      if (mode == 2) P.TimerOut[k] = 1;
    }
  } else {
    P.TimerValue[k] = d.constant;
    P.TimerMode[k] = 0;
    if (P.TimerOut[k] != 0) timer_detail::idleOutputsPending = true;
  }
}

void Count(int n, const DecodedLine& d, uint8_t* edges, int step) {
  CarryRlo(n);
  int32_t k = d.number;
  if (k < 1 || k > CounterCount) return;
  if (LineRlo(n) == 1) {
    // One count per rising result.
    if (edges[k] == 0) {
      P.CounterValue[k] = static_cast<uint16_t>(P.CounterValue[k] + step);
      edges[k] = 1;
    }
  } else {
    edges[k] = 0;
  }
}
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

void OnDelayStart(int n, const DecodedLine& d) { StartTimer(n, d, 1); }

void PulseStart(int n, const DecodedLine& d) { StartTimer(n, d, 2); }

void CounterPresetFromConstant(int n, const DecodedLine& d) {
  CarryRlo(n);
  if (LineRlo(n) != 1) return;
  // The decoding found an S .. Z line with a counter number after this one.
  P.CounterValue[d.nextNumber] = d.constant;
}

void CounterReset(int n, const DecodedLine& d) {
  CarryRlo(n);
  int32_t k = d.number;
  if (LineRlo(n) == 1 && k >= 1 && k <= CounterCount) P.CounterValue[k] = 0;
}

void CountUp(int n, const DecodedLine& d) { Count(n, d, P.CountUpEdge, 1); }
void CountDown(int n, const DecodedLine& d) { Count(n, d, P.CountDownEdge, -1); }
