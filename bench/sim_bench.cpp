// The scan engine's speed on random full-size programs of bit logic, timers
// and counters, accumulators and all of them mixed: the engine alone, whole
// steps as the run screen executes them (headless: in-memory screen,
// scripted input and clock), the two handler groups alone, and one scan of
// 4000 lines.
#include <benchmark/benchmark.h>

#include "bench/random_programs.h"
#include "controller/controller_clock.h"
#include "controller/engine.h"
#include "controller/timers.h"
#include "core/process_image.h"
#include "core/store.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "runscreen/run_loop.h"
#include "runscreen/run_screen.h"
#include "runscreen/timer_panel.h"

namespace {
using bench_programs::Kind;

// A random program of the kind (bench/random_programs.h), the run started
// headless, two inputs on.
void PrepareWith(Kind kind) {
  PlatStartHeadless();
  InitSimulatorFlags();
  ClearRloMarks();
  bench_programs::Maker(20261225).Fill(kind);
  StartRun();
  ProcessImage.Input[1] = 1;
  ProcessImage.Input[3] = 1;
}

void Prepare() { PrepareWith(Kind::Mixed); }

// The engine alone, as a front end without a screen drives it: one line
// per step, the controller's clock moving a tick every 256 steps.
void EngineOnly(benchmark::State& state, Kind kind) {
  PrepareWith(kind);
  int64_t steps = 0;
  for (auto _ : state) {
    for (int i = 0; i < 4096; i += 256) {
      ++ControllerTicks;
      for (int left = 256; left > 0;) left -= RunSteps(left);
    }
    steps += 4096;
  }
  state.SetItemsProcessed(steps);
}
void BM_EngineBitLogic4000(benchmark::State& state) { EngineOnly(state, Kind::BitLogic); }
BENCHMARK(BM_EngineBitLogic4000);
void BM_EngineTimersCounters4000(benchmark::State& state) { EngineOnly(state, Kind::TimersCounters); }
BENCHMARK(BM_EngineTimersCounters4000);
void BM_EngineAccumulators4000(benchmark::State& state) { EngineOnly(state, Kind::Accumulators); }
BENCHMARK(BM_EngineAccumulators4000);
void BM_EngineMixed4000(benchmark::State& state) { EngineOnly(state, Kind::Mixed); }
BENCHMARK(BM_EngineMixed4000);

// The run screen's step, headless (scripted keys and mouse, in-memory
// screen), on the bit-logic program.
void BM_RunStepBitLogic4000(benchmark::State& state) {
  PrepareWith(Kind::BitLogic);
  int64_t steps = 0;
  for (auto _ : state) {
    for (int i = 0; i < 4096; ++i) {
      if ((i & 255) == 0) PlatScriptTicks(1);
      RunStep();
    }
    steps += 4096;
  }
  state.SetItemsProcessed(steps);
}
BENCHMARK(BM_RunStepBitLogic4000);

// Whole steps: port check, panel refresh, both groups, timer phase, key
// poll, mouse and redraw, the end-of-scan test.
void BM_EngineSteps(benchmark::State& state) {
  Prepare();
  int64_t steps = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      if ((steps & 255) == 0) PlatScriptTicks(1);
      RunStep();
      ++steps;
    }
  }
  state.SetItemsProcessed(steps);
}
BENCHMARK(BM_EngineSteps);

// The line work alone: first group, timer phase, second group.
void BM_HandlerGroups(benchmark::State& state) {
  Prepare();
  int64_t lines = 0;
  int n = 1;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      RunFirstGroup(n);
      TimerPhase();
      RunSecondGroup(n);
      if (++n == MaxLines) n = 1;
      ++lines;
    }
  }
  state.SetItemsProcessed(lines);
}
BENCHMARK(BM_HandlerGroups);

// One scan of the 4000-line program, as the run screen executes it.
void BM_Scan4000(benchmark::State& state) {
  Prepare();
  for (auto _ : state) {
    PlatScriptTicks(1);
    do RunStep();
    while (LineCounter != 0);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * MaxLines);
}
BENCHMARK(BM_Scan4000)->Unit(benchmark::kMicrosecond);
}  // namespace
