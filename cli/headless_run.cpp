#include "cli/headless_run.h"

#include "cli/coupler_report.h"
#include "cli/modbus_pacing.h"
#include "cli/vcd.h"
#include "controller/engine.h"
#include "core/process_image.h"
#include "core/store.h"
#include "couplers/coupler_links.h"
#include "modbus/modbus_server.h"
#include "platform/stop_signals.h"
#include "runtime/runtime.h"

HeadlessRunState HeadlessRun;

namespace {
// The command line's way of moving the controller's clock: simulated time,
// the scans done times the cycle, set before each scan.
void MoveClock() { RuntimeClockAt(TicksAtMicros(ControllerMicros())); }

// Before each scan, with the clock at the scan's time: with a Modbus
// server the scan first waits for real time, serving the clients at the
// runtime's poll point meanwhile; their writes take effect in the scan.
// The attachments (a plant) then do their part at the scan's start.
void BeforeScan() {
  if (PacedInRealTime() && PaceAndServeUntil(ControllerMicros())) InputsChanged();
  ReportCouplerChanges();
}

// After each scan: the outputs the scan wrote, at the time it ended.
void AfterScan() {
  if (HeadlessRun.dump != nullptr) VcdSample(*HeadlessRun.dump, ControllerMicros());
}
}  // namespace

bool PacedInRealTime() { return ModbusServing() || CouplersConfigured(); }

uint32_t TicksAtMicros(uint64_t micros) {
  // 18.2065 ticks a second; micros is at most a few days, far from overflow.
  return static_cast<uint32_t>(micros * 182065u / 10000000000u);
}

uint64_t ControllerMicros() { return HeadlessRun.scans * HeadlessRun.cycleMicros; }

namespace {
void Begin(uint64_t cycleMicros, VcdDump* dump, bool decode) {
  HeadlessRun = HeadlessRunState{};
  HeadlessRun.cycleMicros = cycleMicros;
  HeadlessRun.dump = dump;
  // As after loading: no line remembers a result from an earlier run.
  ClearRloMarks();
  // The clock stands at 0 before the run begins, so that the timer phase
  // takes its first reading from this run's clock.
  RuntimeClockStart(0);
  if (decode)
    RuntimeBegin();
  else
    RuntimeRestart();
  if (PacedInRealTime()) BeginModbusPacing();
  InputsChanged();
}
}  // namespace

void StartHeadlessRun(uint64_t cycleMicros, VcdDump* dump) { Begin(cycleMicros, dump, true); }

void RestartHeadlessRun(uint64_t cycleMicros) { Begin(cycleMicros, nullptr, false); }

void HeadlessScan() {
  MoveClock();
  BeforeScan();
  // A scan is at most the whole store; the steps stop after "PE".
  do RuntimeRun(MaxLines);
  while (!RuntimeScanEnded());
  ++HeadlessRun.scans;
  AfterScan();
}

void HeadlessRunUntil(uint64_t micros) {
  while (ControllerMicros() < micros && !PlatStopRequested()) HeadlessScan();
}

void HeadlessScans(uint64_t count) {
  for (uint64_t i = 0; i < count && !PlatStopRequested(); ++i) HeadlessScan();
}

void HeadlessSkipScans(uint64_t count) { HeadlessRun.scans += count; }

void InputsChanged() {
  if (HeadlessRun.dump != nullptr) VcdSample(*HeadlessRun.dump, ControllerMicros());
}
