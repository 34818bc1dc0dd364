// The scan engine's speed on full-size programs of bit logic, timers and
// counters, accumulators and all of them mixed: the engine alone, whole
// steps as the run screen executes them (headless: in-memory screen,
// scripted input and clock), the two handler groups alone, and one scan of
// 4000 lines.
#include <benchmark/benchmark.h>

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
ProgramLine Canonical(const char* op, const char* operand, const char* number) {
  ProgramLine line;
  for (int i = 0; op[i] && i < 4; ++i) line.Set(1 + i, static_cast<uint8_t>(op[i]));
  for (int i = 0; operand[i] && i < 2; ++i) line.Set(4 + i, static_cast<uint8_t>(operand[i]));
  int len = 0;
  while (number[len]) ++len;
  for (int i = 0; i < len; ++i) line.Set(12 - len + i, static_cast<uint8_t>(number[i]));
  return line;
}

struct BlockLine {
  const char* op;
  const char* operand;
  const char* number;
};
// A block of the instructions a learner's program mixes: logic with
// brackets, assignments, latches, a timer, counters, loads, arithmetic,
// a comparison and byte transfers.
constexpr BlockLine MixedBlock[] = {
    {"U", "E", "1"},   {"UN", "M", "5"},   {"O(", "", ""},     {"U", "E", "2"},   {"U", "T", "1"},
    {")", "", ""},     {"=", "A", "1"},    {"=", "M", "5"},    {"U", "E", "3"},   {"S", "A", "2"},
    {"U", "E", "4"},   {"R", "A", "2"},    {"U", "E", "1"},    {"L", "KT", "10"}, {"SE", "T", "1"},
    {"U", "E", "2"},   {"ZV", "Z", "1"},   {"ZR", "Z", "2"},   {"L", "KF", "5"},  {"L", "Z", "1"},
    {"+F", "", ""},    {"T", "MB", "3"},   {"L", "EB", "0"},   {"L", "KF", "7"},  {">=F", "", ""},
    {"=", "A", "3"},   {"L", "MB", "3"},   {"T", "AB", "1"},   {"NO", "", ""},    {"ON", "A", "3"},
    {"=", "M", "9"},
};
// Bit logic only: AND, OR and their negations over inputs, outputs and
// flags, assignments, set and reset.
constexpr BlockLine BitLogicBlock[] = {
    {"U", "E", "1"}, {"UN", "E", "2"}, {"O", "M", "5"},  {"=", "A", "1"},  {"U", "A", "1"},
    {"ON", "E", "3"}, {"U", "M", "7"}, {"=", "M", "5"},  {"UN", "A", "4"}, {"O", "E", "4"},
    {"S", "M", "7"},  {"U", "E", "5"}, {"R", "M", "7"},  {"=", "A", "2"},  {"O", "E", "1"},
    {"ON", "M", "9"}, {"=", "A", "4"},
};
// Timers and counters: on-delay and pulse starts, their outputs, counting
// up and down, presets and resets.
constexpr BlockLine TimerBlock[] = {
    {"U", "E", "1"},  {"L", "KT", "10"}, {"SE", "T", "1"}, {"U", "T", "1"},  {"=", "A", "1"},
    {"U", "E", "2"},  {"L", "KT", "5"},  {"SI", "T", "2"}, {"U", "T", "2"},  {"ZV", "Z", "1"},
    {"U", "E", "3"},  {"ZR", "Z", "1"},  {"U", "E", "4"},  {"L", "KZ", "20"}, {"S", "Z", "2"},
    {"U", "Z", "1"},  {"R", "Z", "2"},   {"UN", "Z", "2"}, {"=", "A", "2"},
};
// Accumulators: loads, arithmetic, comparisons, byte transfers.
constexpr BlockLine AccuBlock[] = {
    {"L", "KF", "5"},  {"L", "Z", "1"},  {"+F", "", ""},   {"T", "MB", "3"}, {"L", "EB", "0"},
    {"L", "KF", "7"},  {">=F", "", ""},  {"=", "A", "3"},  {"L", "MB", "3"}, {"T", "AB", "1"},
    {"L", "AB", "0"},  {"L", "KF", "2"}, {"-F", "", ""},   {"T", "MB", "4"}, {"L", "MB", "4"},
    {"L", "KF", "9"},  {"<F", "", ""},   {"=", "M", "1"},
};

template <size_t N>
void LoadProgramOf(const BlockLine (&block)[N]) {
  ClearStore();
  for (int n = 1; n < MaxLines; ++n) {
    const BlockLine& b = block[(n - 1) % N];
    StoreLine(static_cast<LineNumber>(n)) = Canonical(b.op, b.operand, b.number);
  }
  // The last block may be cut inside its bracket; an open bracket is harmless.
  StoreLine(MaxLines) = Canonical("PE", "", "");
  LastLine = MaxLines;
}

template <size_t N>
void PrepareWith(const BlockLine (&block)[N]) {
  PlatStartHeadless();
  InitSimulatorFlags();
  ClearRloMarks();
  LoadProgramOf(block);
  StartRun();
  ProcessImage.Input[1] = 1;
  ProcessImage.Input[3] = 1;
}

void Prepare() { PrepareWith(MixedBlock); }

// The engine alone, as a front end without a screen drives it: one line
// per step, the controller's clock moving a tick every 256 steps.
template <size_t N>
void EngineOnly(benchmark::State& state, const BlockLine (&block)[N]) {
  PrepareWith(block);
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
void BM_EngineBitLogic4000(benchmark::State& state) { EngineOnly(state, BitLogicBlock); }
BENCHMARK(BM_EngineBitLogic4000);
void BM_EngineTimersCounters4000(benchmark::State& state) { EngineOnly(state, TimerBlock); }
BENCHMARK(BM_EngineTimersCounters4000);
void BM_EngineAccumulators4000(benchmark::State& state) { EngineOnly(state, AccuBlock); }
BENCHMARK(BM_EngineAccumulators4000);
void BM_EngineMixed4000(benchmark::State& state) { EngineOnly(state, MixedBlock); }
BENCHMARK(BM_EngineMixed4000);

// The run screen's step, headless (scripted keys and mouse, in-memory
// screen), on the bit-logic program.
void BM_RunStepBitLogic4000(benchmark::State& state) {
  PrepareWith(BitLogicBlock);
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
