// What the run loop calls around the pieces of a step so that the user can
// watch and hold the controller: the status column (F5), pause (F6), one
// scan (F7), one line (F8), and forcing (Tab, F9). With none of these keys
// pressed every call finds nothing to do and the run is the plain one.
#pragma once
#include <cstdint>

// StartRun, after BeginRun and the screen: running, no column, no force.
void WatchBeginRun();
// The step executes no line: the run is paused and no step is asked for.
bool WatchHoldsExecution();
// A force or a pause needs every line on its own, so the steps between
// poll points cannot run in one engine call.
bool WatchStepsSingly();
// Otherwise up to count steps in engine calls (RunSteps), stopping after
// the one that ends a scan; with the status column shown its lines run
// one at a time and are noted. Answers how many steps ran.
int WatchRunSteps(int count);
// After the port exchange (also in a held step): forced inputs.
void WatchAfterExchange();
// After line n has run: forced outputs, then the line's result for the column.
void WatchAfterLine(int n);
// The key code k just read (not Esc; for 0 the scan code is still
// pending): true when it was one of these keys and has been served.
bool WatchKey(uint8_t k);
// After a step that ran a line and its end of scan: stepping holds again,
// the column shows the scan.
void WatchEndOfStep(bool scanEnded);
