#include "sim/run_watch.h"

#include "platform/clock.h"
#include "sim/controller_clock.h"
#include "sim/decode.h"
#include "sim/engine.h"
#include "sim/forcing.h"
#include "sim/status_column.h"
#include "sim/stepping.h"
#include "ui/input.h"

namespace {
// The line that executes next; asked between a line and its end of scan
// as well as in a held step.
int NextLineToRun() {
  int n = LineCounter;
  if (n == 0 || n >= MaxLines || Decoded[n].endsScan) return 1;
  return n + 1;
}

int MarkLine() { return RunPaused ? NextLineToRun() : 0; }

void ShowHold() {
  if (!StatusShown) return;
  if (RunPaused) KeepLineInView(NextLineToRun());
  DrawStatusRows(MarkLine());
}

// Space switches nothing where no input can change: under the outputs, or
// on a forced input.
bool SpaceSwitchesNothing() { return ArrowOnOutputs || ForcedInputUnderArrow(); }

// The extended keys that are served here, by scan code; the others are
// left to the run screen.
bool TakesScan(uint8_t s) {
  switch (s) {
    case 63:
    case 64:
    case 65:
    case 66:
    case 67: return true;
    case 71:
    case 73:
    case 81: return StatusShown;
    case 75:
    case 77: return ArrowOnOutputs;
    case 32: return SpaceSwitchesNothing();
    default: return false;
  }
}

void ServeScan(uint8_t s) {
  switch (s) {
    case 63: ToggleStatusColumn(MarkLine()); break;
    case 64:
      TogglePause(PlatTimerTicks());
      ShowHold();
      break;
    case 65: AskStep(StepAsked::Scan); break;
    case 66: AskStep(StepAsked::Line); break;
    case 67: CycleForceUnderArrow(); break;
    case 71:
    case 73:
    case 81: ScrollStatusColumn(s, MarkLine()); break;
    case 75:
    case 77: MoveOutputArrow(s); break;
    default: break;  // Space with no input to switch
  }
}
}  // namespace

void WatchBeginRun() {
  ResetStepping();
  ResetForcing();
  ResetStatusColumn();
  ResetControllerClock();
}

bool WatchHoldsExecution() { return ExecutionHeld(); }

bool WatchStepsSingly() { return StatusShown || RunPaused || AnyForced(); }

void WatchAfterExchange() { ApplyInputForces(); }

void WatchAfterLine(int n) {
  ApplyOutputForces();
  if (StatusShown) NoteLineResult(n);
}

bool WatchKey(uint8_t k) {
  if (k == 9) {
    SwitchArrowRow();
    return true;
  }
  if (k != 0) return k == 32 && SpaceSwitchesNothing();
  if (KbdPending != 1 || !TakesScan(KbdPendingScan)) return false;
  ServeScan(KbdRead());
  return true;
}

void WatchEndOfStep(bool scanEnded) {
  if (StepDone(scanEnded)) {
    ShowHold();
    return;
  }
  if (scanEnded && StatusShown && !RunPaused) RefreshStatusColumnAtScanEnd();
}
