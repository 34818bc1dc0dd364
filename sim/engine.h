// The scan engine: executes the checked program straight from the program
// store, one line per step, from line 1 to "PE" and round again, until Esc.
#pragma once
#include <cstdint>

// The line of the current step; 0 at the start of a run and after "PE".
extern uint16_t LineCounter;

// Resets the image, draws the run screen and steps until Esc.
void RunSimulator();

// The pieces of RunSimulator, for tests and benchmarks that drive the
// engine headless: StartRun does everything before the first step,
// RunStep one step; it answers false when Esc ended the run.
void StartRun();
bool RunStep();

// The result-of-logic handling of one line, without port, screen, keys and
// timer phase: both handler groups of line n (1..4000).
void RunFirstGroup(int n);
void RunSecondGroup(int n);

// The shared first step of every output-type line: copies the result of a
// preceding output line and starts a new chain on the next line.
void CarryRlo(int n);
