#include "runscreen/run_watch.h"

#include "controller/decode.h"
#include "controller/engine.h"
#include "platform/clock.h"
#include "runscreen/force_marks.h"
#include "runscreen/halt_mark.h"
#include "runscreen/run_keys_help.h"
#include "runscreen/live_diagram.h"
#include "runscreen/status_column.h"
#include "runtime/commands.h"
#include "runtime/run_view.h"
#include "runtime/stepping.h"
#include "ui/input.h"
#include "ui/keys.h"

namespace {
// Scan codes of the keys served here.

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
    case ScanF1:
    case ScanF5:
    case ScanF6:
    case ScanF7:
    case ScanF8:
    case ScanF9:
    case ScanF10: return true;
    case ScanHome: return StatusShown;
    case ScanPgUp:
    case ScanPgDn: return StatusShown || LiveDiagramShown();
    case ScanLeft:
    case ScanRight: return ArrowOnOutputs;
    case ScanAltD: return SpaceSwitchesNothing();
    default: return false;
  }
}

void ServeScan(uint8_t s) {
  switch (s) {
    case ScanF1: ShowRunScreenKeys(); break;
    case ScanF5: ToggleStatusColumn(MarkLine()); break;
    case ScanF6: RuntimeTogglePause(PlatTimerTicks()); break;
    case ScanF7: RuntimeStep(StepAsked::Scan); break;
    case ScanF8: RuntimeStep(StepAsked::Line); break;
    case ScanF9: CycleForceUnderArrow(); break;
    case ScanF10: LiveDiagramKey(StatusShown ? MarkLine() : 0); break;
    case ScanPgUp:
    case ScanPgDn:
      // While the diagram is shown they turn its networks.
      if (LiveDiagramShown())
        LiveDiagramTurn(s);
      else
        ScrollStatusColumn(s, MarkLine());
      break;
    case ScanHome: ScrollStatusColumn(s, MarkLine()); break;
    case ScanLeft:
    case ScanRight: MoveOutputArrow(s); break;
    default: break;  // Space with no input to switch
  }
}
}  // namespace

void WatchBeginRun() {
  ResetLiveDiagram();
  ResetForceArrow();
  ResetStatusColumn();
}

bool WatchKey(Key k) {
  if (k.Is(KeyTab)) {
    SwitchArrowRow();
    return true;
  }
  if (!k.Extended()) return k.Is(KeySpace) && SpaceSwitchesNothing();
  if (!TakesScan(k.scan)) return false;
  ServeScan(k.scan);
  return true;
}

void WatchRedraw(bool scanEnded) {
  if (TakeViewHoldChanged()) {
    DrawHaltMark(RunPaused);
    ShowHold();
    return;
  }
  if (scanEnded && StatusShown && !RunPaused) RefreshStatusColumnAtScanEnd();
}
