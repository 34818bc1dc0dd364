// SIGINT and SIGTERM as a request to end cleanly, for a front end without
// a terminal that runs until it is told to stop. The handler only notes
// the request; a wait in progress returns early so the loop sees it.
#pragma once
#include <cstdint>

// Installs the handlers (without restarting interrupted waits).
void PlatCatchStopSignals();
bool PlatStopRequested();
// Sleeps until the monotonic clock reads micros, or until a signal arrives.
void PlatSleepUntil(uint64_t micros);
