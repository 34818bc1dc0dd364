// Holding a run still and walking through it: paused, the engine executes
// nothing and the controller's clock stands still; a scan step runs to and
// through the "PE" line, a line step runs one line, and either pauses again.
// A scan begun while paused moves the clock on by exactly one tick at its
// start, so a timer of L KT c runs out in c stepped scans after the one
// that starts it.
#pragma once
#include <cstdint>

enum class StepAsked : uint8_t { None, Line, Scan };

// Pausing and stepping: one struct, a run starts from {}. RunPaused and
// StepRequest name its fields.
struct SteppingState {
  bool paused = false;
  StepAsked request = StepAsked::None;
};
extern SteppingState Stepping;
extern bool& RunPaused;
extern StepAsked& StepRequest;

// A run starts running.
void ResetStepping();
// Paused and no step asked for: the step executes no line.
inline bool ExecutionHeld() { return RunPaused && StepRequest == StepAsked::None; }
// Pause or resume (the real tick count lets the clock go on where it stood).
void TogglePause(uint32_t realTicks);
// A line or scan step; only while paused and not already stepping.
void AskStep(StepAsked step);
// After a step that executed its line: a line step, or a scan step at its
// scan's end, holds again. True when the run has just come to hold.
bool StepDone(bool scanEnded);
