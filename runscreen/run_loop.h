// The run screen's loop around the scan engine: the engine executes the
// lines; at the end of every scan, and every PollEverySteps steps within a
// long one, the loop waits out the scan's minimum time, follows the clock,
// reads one key, serves the mouse and redraws what changed, until Esc.
#pragma once

// A scan of more lines than this is interrupted for keys, mouse and clock
// every so many steps, so that a key shows its effect within a few
// milliseconds whatever the program's length.
inline constexpr int PollEverySteps = 1024;

// Resets the image, draws the run screen and steps until Esc.
void RunSimulator();

// Every owner of the run screen's state back to its start (a test's fresh
// state; the program starts there).
void ResetRunScreenState();

// The pieces of RunSimulator, for tests and benchmarks that drive the run
// headless: StartRun does everything before the first step, RunStep one
// step (with the poll point when the step reaches it), RunToPollPoint the
// steps up to and including the next poll point. Both answer false when
// Esc ended the run; RunToPollPoint gives the same run as that many calls
// of RunStep.
void StartRun();
bool RunStep();
bool RunToPollPoint();
