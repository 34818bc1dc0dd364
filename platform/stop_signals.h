// SIGINT, SIGTERM and SIGHUP as a request to end cleanly, for a front end
// without a terminal: a run stops at the end of the scan under way and
// reports what it has, instead of dying with a dump cut mid-record. The
// handler only notes the request; a wait in progress returns early so the
// loop sees it.
#pragma once
#include <cstdint>

// Installs the handlers (without restarting interrupted waits).
void PlatCatchStopSignals();
bool PlatStopRequested();
// The signal that asked to stop (the first one), 0 before any.
int PlatStopSignal();
// Sleeps until the monotonic clock reads micros, or until a signal arrives.
void PlatSleepUntil(uint64_t micros);
