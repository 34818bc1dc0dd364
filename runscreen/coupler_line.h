// The I/O couplers' line on the run screen: the state of every device of
// the --io map in the free row between the title and the input and output
// box. Without a map it draws nothing.
#pragma once
#include <cstdint>

// Drawn with the run screen.
void DrawCouplerLine();
// At frame time: redrawn when a device's state changed, and whenever the
// count of seconds of one that does not answer moves.
void RefreshCouplerLine();
