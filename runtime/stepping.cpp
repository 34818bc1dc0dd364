#include "runtime/stepping.h"

#include "controller/controller_clock.h"
#include "controller/engine.h"

SteppingState Stepping;
bool& RunPaused = Stepping.paused;
StepAsked& StepRequest = Stepping.request;

void ResetStepping() { Stepping = {}; }

void TogglePause(uint32_t realTicks) {
  RunPaused = !RunPaused;
  StepRequest = StepAsked::None;
  if (RunPaused)
    HoldControllerClock();
  else
    ReleaseControllerClock(realTicks);
}

void AskStep(StepAsked step) {
  if (!RunPaused || StepRequest != StepAsked::None) return;
  StepRequest = step;
  // Stepped time: every scan that begins while paused moves the clock on by
  // one tick, which the timer phase of its first line sees; so a press of
  // F7 counts a running timer down at once.
  if (LineCounter == 0) AdvanceHeldClock();
}

bool StepDone(bool scanEnded) {
  if (!RunPaused || StepRequest == StepAsked::None) return false;
  if (StepRequest == StepAsked::Line || (StepRequest == StepAsked::Scan && scanEnded)) {
    StepRequest = StepAsked::None;
    return true;
  }
  return false;
}
