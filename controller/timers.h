// Timers and counters: the timer phase of a step and the start, preset,
// reset and count handlers of the second group.
#pragma once
#include <cstdint>

#include "controller/controller_clock.h"
#include "controller/decode.h"

// The hundredths reading at the last tick (0 at the start of a run).
extern uint16_t TickReading;

namespace timer_detail {
// The clock value the timer phase looked at last, and whether an idle timer
// may still show an output (a timer stopped by a 0 result keeps it until
// the next timer phase). Either makes the phase do work; most steps it
// finds nothing to do.
extern uint32_t ticksSeen;
extern bool idleOutputsPending;
void TimerPhaseWork();
}  // namespace timer_detail

// Step 6: idle timers drop their output, then a tick when the controller's
// clock shows another hundredths reading than at the last tick.
inline void TimerPhase() {
  if (timer_detail::idleOutputsPending || ControllerTicks != timer_detail::ticksSeen) timer_detail::TimerPhaseWork();
}
// The run start: the phase looks at the clock and at every timer again.
void TimerPhaseBegin();
void ClearIdleTimers();
void TimerTick();

// Second-group handlers; n is the line being executed, d its decoding.
void OnDelayStart(int n, const DecodedLine& d);
void PulseStart(int n, const DecodedLine& d);
void CounterPresetFromConstant(int n, const DecodedLine& d);
void CounterReset(int n, const DecodedLine& d);
void CountUp(int n, const DecodedLine& d);
void CountDown(int n, const DecodedLine& d);
