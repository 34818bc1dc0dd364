#include "runscreen/run_loop.h"

#include "controller/controller_clock.h"
#include "controller/engine.h"
#include "core/globals.h"
#include "core/process_image.h"
#include "platform/clock.h"
#include "platform/pace.h"
#include "runscreen/modbus_run.h"
#include "runscreen/plant_screen.h"
#include "runscreen/run_screen.h"
#include "runscreen/run_watch.h"
#include "runscreen/timer_panel.h"
#include "runtime/plant_run.h"
#include "runtime/port_io.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace {
// A scan shorter than this waits out the rest, so that a short program
// does not hold a processor core; longer scans are not slowed at all.
constexpr uint64_t MinimumScanMicros = 1000;
// When the current scan began: the deadline of the wait before it, so that
// the scans keep a steady period instead of adding up waking delays.
uint64_t scanStart = 0;
// Steps left until the next poll point within a scan.
int stepsToPoll = PollEverySteps;

// The end of a scan waits until it has lasted its minimum time; answers
// the moment the next scan begins.
uint64_t PaceScan() {
  scanStart = PlatPaceUntil(scanStart + MinimumScanMicros);
  return scanStart;
}

// Outputs A1..A8 out, E1..E5 in, in every step while the port is switched on.
void ExchangePort() {
  if (PortOn == 1) {
    PortExchange();
    PlantHoldSensors();
  }
}

// The controller's clock follows the DOS timer while the run screen runs,
// less the time the run was held.
void FollowTimer(uint64_t nowMicros) { FollowRealClock(PlatTimerTicksAt(nowMicros)); }

// Esc: the cursor back, the port's data lines to 0 and the port given up.
void EndRunAtEsc() {
  ScrCursorOn();
  PortWriteOutputs(0);
  PortEndRun();
}

// One key, if one is waiting; false when it was Esc.
bool ServeRunKey() {
  if (!KbdPressed()) return true;
  uint8_t k = KbdRead();
  if (k == 27) {
    EndRunAtEsc();
    return false;
  }
  if (!WatchKey(k) && !PlantKey(k)) HandleRunKey(k);
  return true;
}

// The mouse, the changed outputs and the toggled input: cheap comparisons,
// so that a lamp shows at the next poll point; the timer panel, with its
// formatted rows, when a frame is due, and with a lamp that changed, so
// that the values that explain it show in the same frame.
void RedrawRunScreen(uint64_t nowMicros) {
  bool lampsChanged = RefreshIo(ToggleCode);
  ToggleCode = 0;
  bool frame = PlatFrameDue(nowMicros) || lampsChanged;
  if (frame && PanelShown()) RefreshTimerPanel();
  PlantRedraw(frame);
}

// After the last line of a scan, or PollEverySteps steps into a long one.
// Within a scan the clock is followed here; at its end the wait's moment
// becomes the next scan's start, which its first step follows.
bool ServePollPoint(bool scanEnded) {
  stepsToPoll = PollEverySteps;
  uint64_t now = 0;
  if (scanEnded) {
    now = PaceScan();
  } else {
    now = PlatMonotonicMicros();
    FollowTimer(now);
  }
  if (!ServeRunKey()) return false;
  RedrawRunScreen(now);
  ServeModbusAtPollPoint(now);
  return true;
}

// A held step executes nothing and leaves the clock alone, but the port,
// the keys and the mouse are served, so inputs can still be switched; with
// nothing to do it gives the processor back until input arrives. The next
// scan is paced from the end of the hold, not from before it, and the
// clock it follows never reads earlier than where the hold left it.
bool HeldStep() {
  ExchangePort();
  WatchAfterExchange();
  if (!KbdPressed()) KbdIdle();
  if (!ServeRunKey()) return false;
  scanStart = PlatMonotonicMicros();
  RedrawRunScreen(scanStart);
  ServeModbusAtPollPoint(scanStart);
  return true;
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
  PlantsStartRun();
  ScrCursorOff();
  MouseShow();
  ToggleCode = 0;
  stepsToPoll = PollEverySteps;
  WatchBeginRun();
  scanStart = PlatMonotonicMicros();
}

namespace {
// One step, the port exchanged before it; true when it reaches a poll point.
bool StepToPoll(bool& scanEnded) {
  bool scanStarts = LineCounter == 0;
  if (scanStarts) FollowTimer(scanStart);
  ExchangePort();
  // The plant's sensors first, so that a forced input wins over them too.
  if (scanStarts) PlantScan();
  WatchAfterExchange();
  int n = LineCounter + 1;
  scanEnded = StepLine();
  WatchAfterLine(n);
  WatchEndOfStep(scanEnded);
  return scanEnded || --stepsToPoll == 0 || WatchHoldsExecution();
}
}  // namespace

bool RunStep() {
  if (WatchHoldsExecution()) return HeldStep();
  bool scanEnded = false;
  if (StepToPoll(scanEnded)) return ServePollPoint(scanEnded);
  return true;
}

bool RunToPollPoint() {
  if (WatchHoldsExecution()) return HeldStep();
  bool scanEnded = false;
  // The port is exchanged before every step, and forces, stepping and the
  // status column look at every line: one at a time.
  if (PortOn == 1 || WatchStepsSingly()) {
    while (!StepToPoll(scanEnded)) {
    }
    return ServePollPoint(scanEnded);
  }
  // Otherwise nothing outside the engine happens between poll points: the
  // steps run in one call.
  if (LineCounter == 0) {
    FollowTimer(scanStart);
    PlantScan();
  }
  stepsToPoll -= WatchRunSteps(stepsToPoll);
  scanEnded = LineCounter == 0;
  return ServePollPoint(scanEnded);
}

void RunSimulator() {
  StartRun();
  while (RunToPollPoint()) {
  }
}
