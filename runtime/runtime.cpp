#include "runtime/runtime.h"

#include <cstring>

#include "controller/controller_clock.h"
#include "controller/engine.h"
#include "controller/timers.h"
#include "core/process_image.h"
#include "runtime/attachment.h"
#include "runtime/forcing.h"
#include "runtime/line_notes.h"
#include "runtime/plant_run.h"
#include "runtime/port_io.h"
#include "runtime/run_view.h"
#include "runtime/stepping.h"

CycleState RuntimeCycle;

namespace {
CycleState& cycle = RuntimeCycle;

// What a scan's end left, to compare the next scan's end with; only while
// a front end asks (RuntimeNoteSettling).
struct ScanEndRecord {
  bool noting = false;
  bool valid = false;
  bool settled = false;
  bool imageChanged = true;
  // A row moved in the scan or moves by itself (a plant in motion).
  bool rowMoves = false;
  // A row's inputs need a look every millisecond (the port).
  bool rowLooks = false;
  ProcessImageRecord image;
  uint32_t ticks;
  uint32_t ticksSeen;
  uint16_t tickReading;
};
ScanEndRecord scanEndRecord;

// At the end of every scan: the same as at the end of the one before, and
// no timer phase left with work (a timer stopped with its output on drops
// it in the next scan's first line).
void NoteScanEnd() {
  ScanEndRecord& r = scanEndRecord;
  if (!r.noting) return;
  r.imageChanged = !r.valid || std::memcmp(&r.image, &ProcessImage, sizeof ProcessImage) != 0;
  bool same = !r.imageChanged && r.ticks == ControllerTicks && r.ticksSeen == timer_detail::ticksSeen &&
              r.tickReading == TickReading && !timer_detail::idleOutputsPending;
  r.rowMoves = r.rowLooks = false;
  for (int i = 0; i < AttachmentCount; ++i) {
    if (AttachmentTable[i]->motion == nullptr) continue;
    SettledMotion m = AttachmentTable[i]->motion();
    r.rowMoves |= m == SettledMotion::Moves;
    r.rowLooks |= m == SettledMotion::Looks;
  }
  r.settled = same && !r.rowMoves;
  if (!same) {
    std::memcpy(&r.image, &ProcessImage, sizeof ProcessImage);
    r.ticks = ControllerTicks;
    r.ticksSeen = timer_detail::ticksSeen;
    r.tickReading = TickReading;
    r.valid = true;
  }
}

void BeginRows() {
  ResetStepping();
  ResetControllerClock();
  RunView = RunViewState{};
  cycle = {};
  // Noting stays as the front end asked; the record starts afresh.
  scanEndRecord.valid = false;
  scanEndRecord.settled = false;
  scanEndRecord.imageChanged = true;
  for (int i = 0; i < AttachmentCount; ++i)
    if (AttachmentTable[i]->begin != nullptr) AttachmentTable[i]->begin();
}

void BeforeScan() {
  uint32_t ticks = cycle.clockSeen ? ControllerTicks - cycle.lastScanTicks : 0;
  cycle.lastScanTicks = ControllerTicks;
  cycle.clockSeen = true;
  for (int i = 0; i < AttachmentCount; ++i)
    if (AttachmentTable[i]->beforeScan != nullptr) AttachmentTable[i]->beforeScan(ticks);
}

void AfterExchange() {
  for (int i = 0; i < AttachmentCount; ++i)
    if (AttachmentTable[i]->afterExchange != nullptr) AttachmentTable[i]->afterExchange();
}

void AfterLine(int n) {
  for (int i = 0; i < AttachmentCount; ++i)
    if (AttachmentTable[i]->afterLine != nullptr) AttachmentTable[i]->afterLine(n);
}

void AfterScan() {
  for (int i = 0; i < AttachmentCount; ++i)
    if (AttachmentTable[i]->afterScan != nullptr) AttachmentTable[i]->afterScan();
}

// How many steps from line next on may run in one engine call: as many as
// the row that needs to see the soonest step alone allows. Paused (and
// stepping), every step runs alone.
int Together(int next, int count) {
  if (RunPaused) return 0;
  for (int i = 0; i < AttachmentCount && count > 0; ++i)
    if (AttachmentTable[i]->together != nullptr) {
      int k = AttachmentTable[i]->together(next, count);
      if (k < count) count = k;
    }
  return count;
}
}  // namespace

void RuntimeBegin(bool holdPort) {
  PortWithRun = holdPort;
  BeginRun();
  BeginRows();
}

void RuntimeRestart() {
  RestartRun();
  BeginRows();
}

int RuntimeRun(int maxSteps) {
  cycle.scanEnded = false;
  if (ExecutionHeld()) {
    AfterExchange();
    return 0;
  }
  int done = 0;
  while (done < maxSteps) {
    if (LineCounter == 0) BeforeScan();
    int together = Together(LineCounter + 1, maxSteps - done);
    if (together > 0) {
      // One step alone is the plain step: a front end that steps one at a
      // time (a test, a benchmark) pays no batch's set-up for it.
      if (together == 1) {
        StepLine();
        ++done;
      } else {
        done += RunSteps(together);
      }
      cycle.scanEnded = LineCounter == 0;
    } else {
      AfterExchange();
      int n = LineCounter + 1;
      cycle.scanEnded = StepLine();
      AfterLine(n);
      ++done;
      if (StepDone(cycle.scanEnded)) {
        ViewHoldChanged();
        if (cycle.scanEnded) {
          AfterScan();
          NoteScanEnd();
        }
        break;
      }
    }
    if (cycle.scanEnded) {
      AfterScan();
      NoteScanEnd();
      break;
    }
  }
  return done;
}

void RuntimeNoteSettling(bool on) {
  scanEndRecord.noting = on;
  scanEndRecord.valid = false;
  scanEndRecord.settled = false;
}

bool RuntimeScanSettled() { return scanEndRecord.noting && cycle.scanEnded && scanEndRecord.settled; }

bool RuntimeScanChangedView() {
  return !scanEndRecord.noting || !cycle.scanEnded || scanEndRecord.imageChanged || scanEndRecord.rowMoves;
}

bool RuntimeSettledLooks() { return RuntimeScanSettled() && scanEndRecord.rowLooks; }

bool RuntimeSettledInputsMoved() {
  for (int i = 0; i < AttachmentCount; ++i)
    if (AttachmentTable[i]->moved != nullptr && AttachmentTable[i]->moved()) return true;
  return false;
}

void RuntimePollPoint(uint64_t nowMicros) {
  for (int i = 0; i < AttachmentCount; ++i)
    if (AttachmentTable[i]->pollPoint != nullptr) AttachmentTable[i]->pollPoint(nowMicros);
}

void RuntimeEnd() {
  for (int i = 0; i < AttachmentCount; ++i)
    if (AttachmentTable[i]->end != nullptr) AttachmentTable[i]->end();
}

void RuntimeClockAt(uint32_t ticks) { FollowRealClock(ticks); }

void RuntimeResetState() {
  ResetStepping();
  ResetForcing();
  ResetPlantRun();
  ResetControllerClock();
  Notes = {};
  RunView = {};
  cycle = {};
  scanEndRecord = {};
}

void RuntimeClockStart(uint32_t ticks) {
  ResetControllerClock();
  ControllerTicks = ticks;
}
