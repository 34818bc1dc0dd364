// Timers and counters: the timer phase of a step, the start, preset, reset
// and count handlers, and the six-row panel of timer and counter values.
#pragma once
#include <cstdint>

#include "sim/process_image.h"

// The hundredths reading at the last tick (0 at the start of a run).
extern uint16_t TickReading;
// Number shown in the first panel row, 1..59.
extern uint8_t PanelFirst;
struct ShownPair {
  uint16_t timer;
  uint16_t counter;
};
// The values last drawn for each number 1..64.
extern ShownPair ShownValues[TimerCount + 1];

// Step 6: idle timers drop their output, then a tick when the clock moved.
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

void DrawTimerPanel();
void DrawTimerPanelRows();
void RefreshTimerPanel();
// Scan code 80 (Down) or 72 (Up); true when the panel moved.
bool ScrollTimerPanel(uint8_t scan);
