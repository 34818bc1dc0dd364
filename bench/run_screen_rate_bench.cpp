// The scan rate of the run screen in a real pseudo-terminal, read off the
// screen: a program toggles a flag every scan and counts its rising edges
// on a counter, so the counter shown in the timer panel grows by one every
// two scans. Also the share of a core the running program takes.
#ifdef KX_BENCH_WITH_TERMINAL
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/process_cpu.h"
#include "bench/screen_counter.h"
#include "tests/harness/terminal_harness.h"

namespace {
using Clock = std::chrono::steady_clock;

// The edge counter: Z 1 counts every second scan. filler lines of mixed
// logic come before it.
std::string CountingProgram(int filler) {
  const char* block[] = {"ue2", "un m5", "o(", "ue3", "ut2", ")", "=a2", "lkt10", "set2", "ue3",
                         "zvz2", "lkf5", "lz2", "+f", "tmb3", "leb0", "lkf7", ">=f", "=a3", "no"};
  std::string program;
  for (int n = 0; n < filler; ++n) program += std::string(block[n % 20]) + "\r\n";
  return program + "un m1\r\n=m1\r\num1\r\nzvz1\r\npe\r\n";
}

void ScanRate(benchmark::State& state, int filler) {
  harness::Terminal t;
  t.WriteFile("prog.kvx", CountingProgram(filler));
  t.Start("kalvex", {.args = {"prog.kvx"}});
  if (!t.WaitForTextAnywhere("PROG.KVX")) {
    state.SkipWithError("kalvex did not start");
    return;
  }
  t.Alt('a');
  if (!t.WaitForTextAnywhere("Ausführungsteil")) {
    state.SkipWithError("no run screen: the program did not pass the check");
    return;
  }
  PumpFor(t, 300);
  double scans = 0, wall = 0, cpu = 0;
  for (auto _ : state) {
    long c0 = CounterShown(t);
    double cpu0 = CpuSecondsOf(t.Pid());
    auto t0 = Clock::now();
    PumpFor(t, 2000);
    long c1 = CounterShown(t);
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    cpu += CpuSecondsOf(t.Pid()) - cpu0;
    scans += ScansBetween(c0, c1);
    wall += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["scans_per_s"] = wall > 0 ? scans / wall : 0;
  state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
}

void BM_RunScreenScanRateFiveLines(benchmark::State& state) { ScanRate(state, 0); }
BENCHMARK(BM_RunScreenScanRateFiveLines)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
void BM_RunScreenScanRate4000Lines(benchmark::State& state) { ScanRate(state, 3995); }
BENCHMARK(BM_RunScreenScanRate4000Lines)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
}  // namespace
#endif
