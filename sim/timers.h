// Timers and counters: the timer phase of a step and the start, preset,
// reset and count handlers of the second group.
#pragma once
#include <cstdint>

// The hundredths reading at the last tick (0 at the start of a run).
extern uint16_t TickReading;

// Step 6: idle timers drop their output, then a tick when the controller's
// clock shows another hundredths reading than at the last one.
void TimerPhase();
void ClearIdleTimers();
void TimerTick();

// Second-group handlers; n is the line being executed.
void OnDelayStart(int n);
void PulseStart(int n);
void CounterPresetFromConstant(int n);
void CounterReset(int n);
void CountUp(int n);
void CountDown(int n);
