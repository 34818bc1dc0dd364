// The six-row panel of timer and counter values on the run screen.
#pragma once
#include <cstdint>

#include "core/process_image.h"

// Number shown in the first panel row, 1..59.
extern uint8_t& PanelFirst;
struct ShownPair {
  uint16_t timer;
  uint16_t counter;
};
// The values last drawn for each number 1..64.
extern ShownPair (&ShownValues)[TimerCount + 1];
// The panel's state: one struct (PanelFirst and ShownValues name its
// fields), reset with {}.
struct TimerPanelState {
  uint8_t first = 1;
  ShownPair shown[TimerCount + 1] = {};
};
extern TimerPanelState TimerPanel;

void DrawTimerPanel();
void DrawTimerPanelRows();
// Redraws the six rows when one of their values differs from what they show.
void RefreshTimerPanel();
// Scan code 80 (Down) or 72 (Up); true when the panel moved.
bool ScrollTimerPanel(uint8_t scan);
