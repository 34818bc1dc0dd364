#include "sim/run_loop.h"

#include "core/globals.h"
#include "core/process_image.h"
#include "platform/clock.h"
#include "platform/pace.h"
#include "sim/controller_clock.h"
#include "sim/engine.h"
#include "sim/port_io.h"
#include "sim/run_screen.h"
#include "sim/timer_panel.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace {
// A scan shorter than this waits out the rest, so that a short program
// does not hold a processor core; longer scans are not slowed at all.
constexpr uint64_t MinimumScanMicros = 1000;
uint64_t scanStart = 0;

// Step 2: the first line of a scan waits until the scan before has lasted
// its minimum time.
void PaceScan(int n) {
  if (n != 1) return;
  PlatPaceUntil(scanStart + MinimumScanMicros);
  scanStart = PlatMonotonicMicros();
}

// Step 3: outputs A1..A8 out, E1..E5 in, while the port is switched on.
void ExchangePort() {
  if (PortOn == 1) PortExchange();
}

// The controller's clock follows the DOS timer while the run screen runs.
void FollowTimer() { ControllerTicks = PlatTimerTicks(); }

// Esc: the cursor back, the port's data lines to 0 and the port given up.
void EndRunAtEsc() {
  ScrCursorOn();
  PortWriteOutputs(0);
  PortEndRun();
}

// Step 8: one key, if one is waiting; false when it was Esc.
bool ServeRunKey() {
  if (!KbdPressed()) return true;
  uint8_t k = KbdRead();
  if (k == 27) {
    EndRunAtEsc();
    return false;
  }
  HandleRunKey(k);
  return true;
}

// Step 9: the mouse, the changed outputs and the toggled input.
void RedrawRunScreen() {
  RefreshIo(ToggleCode);
  ToggleCode = 0;
}
}  // namespace

void StartRun() {
  for (int m = 1; m <= TimerCount; ++m) ShownValues[m] = {0, 0};
  ScrClear();
  // The controller's image is reset before anything of it is drawn.
  BeginRun();
  DrawRunScreen();
  InputPointer = 0;
  PanelFirst = 1;
  PortBeginRun();
  PortWriteOutputs(0);
  DrawInputArrow();
  DrawTimerPanel();
  ScrCursorOff();
  MouseShow();
  ToggleCode = 0;
  scanStart = PlatMonotonicMicros();
}

bool RunStep() {
  int n = NextLine();
  PaceScan(n);
  ExchangePort();
  RefreshTimerPanel();
  FollowTimer();
  ExecuteLine(n);
  if (!ServeRunKey()) return false;
  RedrawRunScreen();
  EndOfScan(n);
  return true;
}

void RunSimulator() {
  StartRun();
  while (RunStep()) {
  }
}
