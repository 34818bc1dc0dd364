// Stand-ins until the process image lands; the simulator's own definitions
// take precedence over these weak ones.
#include "shell/globals.h"
#include "shell/sim_reset.h"

__attribute__((weak)) void InitSimulatorFlags() { PortOn = 0; }
__attribute__((weak)) void ClearRloMarks() {}
__attribute__((weak)) void ResetProcessImage() {}
