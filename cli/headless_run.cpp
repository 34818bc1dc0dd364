#include "cli/headless_run.h"

#include "cli/modbus_pacing.h"
#include "cli/vcd.h"
#include "controller/controller_clock.h"
#include "controller/engine.h"
#include "core/process_image.h"
#include "core/store.h"
#include "modbus/modbus_server.h"
#include "runtime/plant_run.h"

HeadlessRunState HeadlessRun;

namespace {
// The clock of the scan about to run. Simulated time is the only clock
// here; a front end with an outside party (a Modbus client) lets the scan
// follow the real clock instead, and that choice belongs in this function.
void MoveClock() { ControllerTicks = TicksAtMicros(ControllerMicros()); }

// Before each scan, with the clock at the scan's time, the outputs of the
// last one are final and the inputs for the next may still change: the
// place where a plant model answers the outputs with its sensors and where
// a Modbus server reads and writes the image. Each is a plain call added
// here; the loop needs nothing else.
void BeforeScan() {
  // With a Modbus server the scan first waits for real time, and the
  // clients' writes of the wait take effect in it; a plant's sensors then
  // stand over what a client wrote to the same inputs.
  if (ModbusServing() && PaceAndServeUntil(ControllerMicros())) InputsChanged();
  PlantScan();
}

// After each scan: the outputs the scan wrote, at the time it ended.
void AfterScan() {
  if (HeadlessRun.dump != nullptr) VcdSample(*HeadlessRun.dump, ControllerMicros());
}
}  // namespace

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
  ControllerTicks = 0;
  if (decode)
    BeginRun();
  else
    RestartRun();
  if (ModbusServing()) BeginModbusPacing();
  InputsChanged();
}
}  // namespace

void StartHeadlessRun(uint64_t cycleMicros, VcdDump* dump) { Begin(cycleMicros, dump, true); }

void RestartHeadlessRun(uint64_t cycleMicros) { Begin(cycleMicros, nullptr, false); }

void HeadlessScan() {
  MoveClock();
  BeforeScan();
  // A scan is at most the whole store; the steps stop after "PE", where
  // the line counter returns to 0.
  do RunSteps(MaxLines);
  while (LineCounter != 0);
  ++HeadlessRun.scans;
  AfterScan();
}

void HeadlessRunUntil(uint64_t micros) {
  while (ControllerMicros() < micros) HeadlessScan();
}

void HeadlessScans(uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) HeadlessScan();
}

void InputsChanged() {
  if (HeadlessRun.dump != nullptr) VcdSample(*HeadlessRun.dump, ControllerMicros());
}
