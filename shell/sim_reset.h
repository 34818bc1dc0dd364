// The simulator's resets that the main program calls when it starts, empties
// or replaces the program (defined with the process image in sim/).
#pragma once

void InitSimulatorFlags();
void ClearRloMarks();
void ResetProcessImage();
