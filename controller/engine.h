// The scan engine: executes the checked program, one line per step, from
// line 1 to "PE" and round again; each line's text is read once, when the
// run begins (sim/decode.h). It knows no screen, no keyboard and no clock
// of its own: the run screen (and any other front end) calls its pieces in
// the order of a step and moves the controller's clock.
#pragma once
#include <cstdint>

// The line of the current step; 0 at the start of a run and after "PE".
extern uint16_t LineCounter;

// The controller's part of a run start: accumulators and their state,
// LineCounter and the tick reading to 0, the process image reset, and the
// program lines decoded.
void BeginRun();
// BeginRun for the program the last BeginRun decoded, unchanged since: the
// same resets, the decoded lines kept. For a front end that runs one
// program from its start many times over (a truth table's rows).
void RestartRun();

// Step 1: the line this step executes (LineCounter + 1).
int NextLine();
// Steps 5 to 7 for line n (1..4000): the first handler group, the timer
// phase on the controller's clock, the second handler group.
void ExecuteLine(int n);
// Step 10: after the "PE" line the next step starts again at line 1; true
// when line n ended the scan.
bool EndOfScan(int n);
// One whole step without any front end: NextLine, ExecuteLine, EndOfScan.
// True when it ended a scan.
bool StepLine();
// Up to count such steps, stopping after the one that ends a scan (then
// LineCounter is 0); answers how many it ran. Front ends that look at
// their keys or sockets every so many steps run the steps between in one
// call.
int RunSteps(int count);

// The result-of-logic handling of one line, without the timer phase: the
// handler groups of line n (1..4000).
void RunFirstGroup(int n);
void RunSecondGroup(int n);
