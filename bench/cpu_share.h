// The share of a core a program in the terminal takes: each iteration of
// the benchmark reads the terminal for ms milliseconds and counts the
// processor time the program used meanwhile (counter "cpu_percent").
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/process_cpu.h"
#include "bench/screen_counter.h"

inline void MeasureCpuShare(benchmark::State& state, harness::Terminal& t, int ms) {
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    double c0 = CpuSecondsOf(t.Pid());
    auto t0 = std::chrono::steady_clock::now();
    PumpFor(t, ms);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu += CpuSecondsOf(t.Pid()) - c0;
    wall += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
}
