// The one scan cycle every front end drives. A front end begins a run,
// then alternates RuntimeRun (the steps up to its next poll point, with
// every attachment called in its place, runtime/attachment.h) and its own
// poll point, where it reads its keys or sockets, calls commands
// (runtime/commands.h), moves the controller's clock its own way and calls
// RuntimePollPoint. The order of the work around a step is written only
// here:
//
//   at a scan's start   the attachments' beforeScan, with the ticks moved
//   each step alone     afterExchange (port, Modbus, plant, forces), the
//                       line, afterLine (forced outputs, notes), stepping
//   at a scan's end     afterScan
//
// Steps that no attachment needs to see alone run in one engine call.
#pragma once
#include <cstdint>

#include "runtime/stepping.h"

// A run from the start: the engine's reset and decoding, running (no pause,
// no force, no notes), the clock's holds forgotten, every attachment begun.
// With holdPort (the run screen) the run claims the parallel port until
// RuntimeEnd; the command line never touches it.
void RuntimeBegin(bool holdPort = false);
// The same without decoding the program again (the program is unchanged
// since the last RuntimeBegin): the rows of a truth table.
void RuntimeRestart();
// Up to maxSteps steps, stopping after the step that ends a scan and after
// the one that brings a stepped run to hold; answers how many ran. Held,
// no line runs: the attachments exchange the inputs once and 0 is answered.
int RuntimeRun(int maxSteps);
// The cycle's own state: one struct, a run starts from {}.
struct CycleState {
  // The clock at the start of the scan before: what beforeScan is told
  // has passed.
  uint32_t lastScanTicks = 0;
  bool clockSeen = false;
  // The last RuntimeRun ended with the end of a scan.
  bool scanEnded = false;
};
extern CycleState RuntimeCycle;
// The last RuntimeRun ended with the end of a scan (the next step is line 1).
inline bool RuntimeScanEnded() { return RuntimeCycle.scanEnded; }
// Whether the runs note if a scan settled (off at the start of a program):
// a front end that would rather wait than run a scan that can change
// nothing switches it on, the others do not pay for it.
void RuntimeNoteSettling(bool on);
// The scan that has just ended left everything as the scan before it left
// it: the whole process image (inputs, outputs, flags, latches, timers,
// counters, per-line results, accumulators, brackets) and the engine's
// clock readings, on the same controller clock, and no attachment moves by
// itself (a plant at rest, attachment.h). The next scan would then do
// exactly the same until an input or the clock moves. False when not
// noted.
bool RuntimeScanSettled();
// The scan that has just ended left another process image than the one
// before, or an attachment moved what it shows (a plant's picture); true
// when not noted: what is drawn may be stale.
bool RuntimeScanChangedView();
// Settled, but an attachment's inputs move without waking anyone (the
// port): a front end that waits must look every millisecond with
// RuntimeSettledInputsMoved, and run the next scan when they moved.
bool RuntimeSettledLooks();
bool RuntimeSettledInputsMoved();
// No line runs until a command resumes or steps the run.
inline bool RuntimeHeld() { return ExecutionHeld(); }
// The front end's poll point at its moment now: the attachments served
// between steps (a Modbus client).
void RuntimePollPoint(uint64_t nowMicros);
// The run ends: every attachment's end (the port's outputs to 0).
void RuntimeEnd();

// Every owner of the runtime's state back to its start, the plant
// unplugged (a test's fresh state; the program starts there).
void RuntimeResetState();

// The two ways of moving the controller's clock: the run screen follows
// the real tick count (less the time the run was held), the command line
// sets the ticks of its simulated time. Both go through this: held, the
// clock stands still.
void RuntimeClockAt(uint32_t ticks);
// Before RuntimeBegin: the clock without holds, standing at ticks, so that
// the timers take their first reading from this run's clock (the command
// line starts every run at 0).
void RuntimeClockStart(uint32_t ticks);
