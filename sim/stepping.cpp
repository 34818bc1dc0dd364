#include "sim/stepping.h"

#include "sim/controller_clock.h"
#include "sim/engine.h"
#include "ui/input.h"
#include "ui/screen.h"

bool RunPaused = false;
StepAsked StepRequest = StepAsked::None;

namespace {
constexpr uint8_t TitleAttribute = 31;  // the title row's blanks
}  // namespace

void ResetStepping() {
  RunPaused = false;
  StepRequest = StepAsked::None;
}

void TogglePause(uint32_t realTicks) {
  RunPaused = !RunPaused;
  StepRequest = StepAsked::None;
  if (RunPaused)
    HoldControllerClock();
  else
    ReleaseControllerClock(realTicks);
  DrawHaltMark(RunPaused);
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

void DrawHaltMark(bool shown) {
  const char* text = shown ? "HALT" : "    ";
  MouseHide();
  for (int i = 0; i < 4; ++i)
    ScrPutCellAt(static_cast<uint8_t>(HaltColumn + i), HaltRow, static_cast<uint8_t>(text[i]),
                 shown ? HaltAttribute : TitleAttribute, 0, 1);
  MouseShow();
}
