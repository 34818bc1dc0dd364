// The scan engine's speed on a full-size program: whole steps as the run
// screen executes them (headless: in-memory screen, scripted input and
// clock), the two handler groups alone, and one scan of 4000 lines.
#include <benchmark/benchmark.h>

#include "core/process_image.h"
#include "core/store.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "sim/engine.h"
#include "sim/run_loop.h"
#include "sim/run_screen.h"
#include "sim/timer_panel.h"
#include "sim/timers.h"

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

// A block of the instructions a learner's program mixes: logic with
// brackets, assignments, latches, a timer, counters, loads, arithmetic,
// a comparison and byte transfers.
struct BlockLine {
  const char* op;
  const char* operand;
  const char* number;
};
constexpr BlockLine Block[] = {
    {"U", "E", "1"},   {"UN", "M", "5"},   {"O(", "", ""},     {"U", "E", "2"},   {"U", "T", "1"},
    {")", "", ""},     {"=", "A", "1"},    {"=", "M", "5"},    {"U", "E", "3"},   {"S", "A", "2"},
    {"U", "E", "4"},   {"R", "A", "2"},    {"U", "E", "1"},    {"L", "KT", "10"}, {"SE", "T", "1"},
    {"U", "E", "2"},   {"ZV", "Z", "1"},   {"ZR", "Z", "2"},   {"L", "KF", "5"},  {"L", "Z", "1"},
    {"+F", "", ""},    {"T", "MB", "3"},   {"L", "EB", "0"},   {"L", "KF", "7"},  {">=F", "", ""},
    {"=", "A", "3"},   {"L", "MB", "3"},   {"T", "AB", "1"},   {"NO", "", ""},    {"ON", "A", "3"},
    {"=", "M", "9"},
};
constexpr int BlockLength = sizeof(Block) / sizeof(Block[0]);

void LoadMixedProgram() {
  ClearStore();
  for (int n = 1; n < MaxLines; ++n) {
    const BlockLine& b = Block[(n - 1) % BlockLength];
    StoreLine(static_cast<LineNumber>(n)) = Canonical(b.op, b.operand, b.number);
  }
  // The last block may be cut inside its bracket; an open bracket is harmless.
  StoreLine(MaxLines) = Canonical("PE", "", "");
  LastLine = MaxLines;
}

void Prepare() {
  PlatStartHeadless();
  InitSimulatorFlags();
  ClearRloMarks();
  LoadMixedProgram();
  StartRun();
  ProcessImage.Input[1] = 1;
  ProcessImage.Input[3] = 1;
}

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
