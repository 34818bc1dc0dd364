// The controller without a screen: the same engine as the run screen,
// driven in whole scans of simulated controller time.
//
// A run starts as "Ausführen" starts one right after the program was
// loaded: every per-line result 0, the process image and the accumulators
// reset, the clock at 0. Each scan then lasts one cycle of controller time;
// the clock stands still while a scan runs and moves on between scans, and
// the timers count on it in DOS ticks (18.2065 a second). So the same
// program and inputs give the same result on every machine, however fast
// it is, and a scan never waits for the real clock.
#pragma once
#include <cstdint>

struct VcdDump;

// The run screen's shortest scan.
inline constexpr uint64_t DefaultCycleMicros = 1000;

struct HeadlessRunState {
  uint64_t cycleMicros = DefaultCycleMicros;
  uint64_t scans = 0;        // scans completed since the start
  VcdDump* dump = nullptr;   // sampled after every scan when set
};
extern HeadlessRunState HeadlessRun;

// A fresh controller for the checked program in the store; dump (may be
// null) is sampled at time 0 and after every scan.
void StartHeadlessRun(uint64_t cycleMicros, VcdDump* dump = nullptr);
// The same for the program of the last StartHeadlessRun, unchanged since,
// without reading its lines again: the rows of a truth table.
void RestartHeadlessRun(uint64_t cycleMicros);
// One scan, from line 1 to "PE", at the controller time of its start.
void HeadlessScan();
// The controller time now: the scans completed times the cycle.
uint64_t ControllerMicros();
// Scans until the controller time has reached micros (none when it has).
// Both stop early, at the end of a scan, once a stop signal has come.
void HeadlessRunUntil(uint64_t micros);
// count scans.
void HeadlessScans(uint64_t count);
// Counts scans that would only repeat the last one: the caller has seen
// the controller stand still between two clock ticks with the same inputs
// (cli/scenario_run.cpp), so the clock moves on as if they had run and
// nothing else happens.
void HeadlessSkipScans(uint64_t count);
// The inputs were changed from outside between two scans: the dump notes
// them at the time they take effect, the start of the next scan.
void InputsChanged();
// An outside party takes part (a Modbus client, an I/O coupler): each scan
// waits for the real clock to reach its controller time, so that the
// controller runs at the speed of the world around it.
bool PacedInRealTime();
// The DOS tick count at a controller time: floor(micros × 18.2065 / 10^6).
uint32_t TicksAtMicros(uint64_t micros);
