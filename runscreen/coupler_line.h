// The I/O couplers' line on the run screen: the state of every device of
// the --io map in the free row between the title and the input and output
// box. Without a map it draws nothing.
#pragma once
#include <cstdint>

// Drawn with the run screen.
void DrawCouplerLine();
// At frame time: redrawn when a device's state changed, and once a second
// while one does not answer, so that its count of seconds moves.
void RefreshCouplerLine(uint64_t nowMicros);
