#include "runscreen/run_loop.h"

#include "controller/engine.h"
#include "core/globals.h"
#include "core/process_image.h"
#include "platform/clock.h"
#include "platform/pace.h"
#include "runscreen/coupler_line.h"
#include "runscreen/live_diagram.h"
#include "runscreen/force_marks.h"
#include "runscreen/modbus_run.h"
#include "runscreen/plant_screen.h"
#include "runscreen/run_screen.h"
#include "runscreen/run_watch.h"
#include "runscreen/status_column.h"
#include "runscreen/timer_panel.h"
#include "runtime/runtime.h"
#include "runtime/stepping.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {
// A scan shorter than this waits out the rest, so that a short program
// does not hold a processor core; longer scans are not slowed at all.
constexpr uint64_t MinimumScanMicros = 1000;
// The loop's state: one struct, a run starts from {}.
struct RunLoopState {
  // When the current scan began: the deadline of the wait before it, so
  // that the scans keep a steady period instead of adding up waking delays.
  uint64_t scanStart = 0;
  // Steps left until the next poll point within a scan.
  int stepsToPoll = PollEverySteps;
  // The timer panel shows what the last scan that changed anything left: a
  // frame has been drawn since. Until then a settled run does not sleep, so
  // the panel follows at the frame rate as it always did.
  bool panelFresh = false;
};
RunLoopState loop;

// The end of a scan waits until it has lasted its minimum time; answers
// the moment the next scan begins.
uint64_t PaceScan() {
  loop.scanStart = PlatPaceUntil(loop.scanStart + MinimumScanMicros);
  return loop.scanStart;
}

// A settled scan (runtime.h) would be run again and again to the same
// end, a thousand times a second, until something moves. The run waits
// instead until a key, the mouse or a signal arrives, a Modbus client
// writes or comes or goes (served within the wait), an I/O coupler's
// device changes an input or its state (its thread wakes the wait), or the
// controller's clock reaches its next tick; a plant shown must be at rest
// for the scan to settle at all. Not before the panel and the plant's
// picture have been drawn since the last change.
bool MaySleep() { return loop.panelFresh; }

// A tick sooner than the minimum scan time, and every wait without a
// terminal (whose clock only a script moves), is paced as any scan. With
// the parallel port on, whose lines change without waking anyone, the
// wait goes by minimum scan times: after each the port is read, as a scan
// would read it, and the run goes on when its lines moved.
uint64_t SleepUntilSomethingMoves() {
  uint64_t tick = PlatMicrosOfTimerTick(PlatTimerTicksAt(PlatMonotonicMicros()) + 1);
  if (tick <= loop.scanStart + MinimumScanMicros) return PaceScan();
  if (!RuntimeSettledLooks()) {
    loop.scanStart = PlatPaceUntil(tick);
    return loop.scanStart;
  }
  for (;;) {
    uint64_t until = loop.scanStart + MinimumScanMicros;
    if (until >= tick) {
      loop.scanStart = PlatPaceUntil(tick);
      return loop.scanStart;
    }
    uint64_t back = PlatPaceUntil(until);
    loop.scanStart = back;
    // Back before the deadline, something came; back after it, the run is
    // late and scans as a paced run would. A key the wait left queued (an
    // Esc that its timeout completed) ends the wait as well.
    if (back != until || KbdPressed() || RuntimeSettledInputsMoved()) return back;
  }
}

// The run screen's way of moving the controller's clock: it follows the
// DOS timer, less the time the run was held.
void FollowTimer(uint64_t nowMicros) { RuntimeClockAt(PlatTimerTicksAt(nowMicros)); }

// Esc: the cursor back, the port's data lines to 0 and the port given up.
void EndRunAtEsc() {
  ScrCursorOn();
  RuntimeNoteSettling(false);
  RuntimeEnd();
}

// One key, if one is waiting; false when it was Esc.
bool ServeRunKey() {
  if (!KbdPressed()) return true;
  Key k = KbdTake();
  if (k.Is(KeyEsc)) {
    EndRunAtEsc();
    return false;
  }
  // F4, F5 and the panel's Up and Down draw where the diagram window
  // stands: they are served with the window aside.
  bool aside = k.IsScan(ScanF4) || k.IsScan(ScanF5) || k.IsScan(ScanUp) || k.IsScan(ScanDown);
  if (aside) LiveDiagramStepAside();
  if (!WatchKey(k) && !PlantKey(k)) HandleRunKey(k);
  if (aside) LiveDiagramStepBack();
  // A key may uncover what the panel or the plant last drew (the diagram
  // window closed) without changing the image: the run stays awake until
  // a frame has drawn them again.
  loop.panelFresh = false;
  return true;
}

// The mouse, the changed outputs and the inputs something switched: cheap
// comparisons, so that a lamp shows at the next poll point; the timer
// panel, with its formatted rows, when a frame is due, and with a lamp
// that changed, so that the values that explain it show in the same frame.
void RedrawRunScreen(uint64_t nowMicros, bool scanEnded) {
  bool lampsChanged = RedrawIo();
  bool frame = PlatFrameDue(nowMicros) || lampsChanged;
  // The diagram window stands where the panel and the plant draw.
  if (frame && PanelShown() && !LiveDiagramShown()) RefreshTimerPanel();
  if (frame) loop.panelFresh = true;
  PlantRedraw(frame);
  WatchRedraw(scanEnded);
  LiveDiagramRedraw(frame || RunPaused);
  if (ModbusMarkChanged()) DrawModbusMark();
  if (frame) RefreshCouplerLine();
}

// The user's key and click first, then whatever the attachments serve
// between steps (a Modbus client's write stands over a key's), then the
// screen as the run and these left it.
bool ServeInputs(uint64_t nowMicros, bool scanEnded) {
  if (!ServeRunKey()) return false;
  ServeIoClick();
  RuntimePollPoint(nowMicros);
  RedrawRunScreen(nowMicros, scanEnded);
  return true;
}

// After the last line of a scan, or PollEverySteps steps into a long one.
// Within a scan the clock is followed here; at its end the wait's moment
// becomes the next scan's start, which the clock follows when that scan
// begins.
bool ServePollPoint(bool scanEnded) {
  loop.stepsToPoll = PollEverySteps;
  uint64_t now = 0;
  if (scanEnded) {
    bool settled = RuntimeScanSettled();
    if (RuntimeScanChangedView()) loop.panelFresh = false;
    // What the scan changed shows before the wait, which sends it to the
    // terminal, not after: a lamp that a key switched appears as soon as
    // the scan after the key has run, not a minimum scan time later.
    RedrawRunScreen(PlatMonotonicMicros(), scanEnded);
    now = settled && MaySleep() ? SleepUntilSomethingMoves() : PaceScan();
  } else {
    now = PlatMonotonicMicros();
    FollowTimer(now);
  }
  return ServeInputs(now, scanEnded);
}

// A held step executes nothing and leaves the clock alone, but the port,
// the keys and the mouse are served, so inputs can still be switched; with
// nothing to do it gives the processor back until input arrives. The next
// scan is paced from the end of the hold, not from before it, and the
// clock it follows never reads earlier than where the hold left it.
bool HeldPoll() {
  if (!KbdPressed()) KbdIdle();
  if (!ServeRunKey()) return false;
  loop.scanStart = PlatMonotonicMicros();
  ServeIoClick();
  RuntimePollPoint(loop.scanStart);
  RedrawRunScreen(loop.scanStart, false);
  return true;
}
}  // namespace

void StartRun() {
  for (int m = 1; m <= TimerCount; ++m) ShownValues[m] = {0, 0};
  ScrClear();
  // The controller's image is reset before anything of it is drawn.
  RuntimeBegin(true);
  DrawRunScreen();
  InputPointer = 0;
  PanelFirst = 1;
  DrawInputArrow();
  DrawTimerPanel();
  PlantsStartRun();
  ScrCursorOff();
  MouseShow();
  loop = {};
  WatchBeginRun();
  RuntimeNoteSettling(true);
  loop.scanStart = PlatMonotonicMicros();
}

void ResetRunScreenState() {
  RunScreen = {};
  TimerPanel = {};
  ResetStatusColumn();
  ResetForceArrow();
  ResetPlantScreen();
  loop = {};
}

namespace {
// A scan about to begin follows the clock to its start (held, the clock
// stands still).
void FollowAtScanStart() {
  if (LineCounter == 0) FollowTimer(loop.scanStart);
}
}  // namespace

bool RunStep() {
  FollowAtScanStart();
  if (RuntimeHeld()) {
    RuntimeRun(1);
    return HeldPoll();
  }
  RuntimeRun(1);
  if (RuntimeScanEnded() || --loop.stepsToPoll == 0 || RuntimeHeld()) return ServePollPoint(RuntimeScanEnded());
  return true;
}

bool RunToPollPoint() {
  FollowAtScanStart();
  if (RuntimeHeld()) {
    RuntimeRun(loop.stepsToPoll);
    return HeldPoll();
  }
  loop.stepsToPoll -= RuntimeRun(loop.stepsToPoll);
  return ServePollPoint(RuntimeScanEnded());
}

void RunSimulator() {
  StartRun();
  while (RunToPollPoint()) {
  }
}
