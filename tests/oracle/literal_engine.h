// The engine as it was before lines were decoded once per run: every step
// reads the stored text of its line again and dispatches on its columns.
// It lives only in the tests, as the oracle the decoding engine must agree
// with; it works on an image of its own, so both can run side by side on
// the same program and the same clock.
#pragma once
#include <cstdint>

#include "core/process_image.h"

namespace oracle {

extern ProcessImageRecord Image;
extern uint16_t LineCounter;
extern uint16_t TickReading;

// The run start: accumulators, the line counter and the tick reading to 0,
// then the image reset as a run resets it.
void BeginRun();
// One step on the program store; true when it ended a scan. The timer
// phase reads the controller's clock as the real engine does.
bool StepLine();

// Resets of the image outside a run, as the main program calls them.
void ResetImage();
void ClearRloMarks();

}  // namespace oracle
