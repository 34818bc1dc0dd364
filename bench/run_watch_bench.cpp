// Watching a run: what the status column costs. In a real pseudo-terminal
// the share of a core a running 10-line program takes with the column
// shown, how long Space takes to show as a lit output with the column
// shown, and how long F5 and F6 take to show the column and the HALT mark.
// Headless, the steps per second of the run loop with the column shown
// and hidden.
#include <benchmark/benchmark.h>

#include "core/store.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "runscreen/run_loop.h"
#include "runscreen/status_column.h"

#ifdef KX_BENCH_WITH_TERMINAL
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/cpu_share.h"
#include "bench/process_cpu.h"
#include "bench/screen_counter.h"
#include "tests/harness/terminal_harness.h"
#endif

namespace {
#ifdef KX_BENCH_WITH_TERMINAL
using Clock = std::chrono::steady_clock;

const char TenLines[] = "ue1\r\n=a1\r\nue2\r\n=a2\r\nue3\r\non e4\r\n=m5\r\num5\r\n=a3\r\npe\r\n";

std::string FourThousandLines() {
  std::string program;
  const char* block[] = {"ue2", "un m5", "o(", "ue3", "ut1", ")", "=a2", "lkt10", "set1", "ue3",
                         "zvz1", "lkf5", "lz1", "+f", "tmb3", "leb0", "lkf7", ">=f", "=a3", "no"};
  for (int n = 0; n < 3980; ++n) program += std::string(block[n % 20]) + "\r\n";
  for (int n = 3980; n < 3997; ++n) program += "no\r\n";
  return program + "ue1\r\n=a1\r\npe\r\n";
}

// kalvex on the run screen of the program; with column, F5 pressed and
// the column drawn.
bool StartWatching(benchmark::State& state, harness::Terminal& t, bool column,
                   const std::string& program = TenLines) {
  t.WriteFile("prog.kvx", program);
  t.Start("kalvex", {.args = {"prog.kvx"}});
  if (!t.WaitForTextAnywhere("PROG.KVX")) {
    state.SkipWithError("kalvex did not start");
    return false;
  }
  t.Alt('a');
  if (!t.WaitForTextAnywhere("Ausführungsteil")) {
    state.SkipWithError("no run screen");
    return false;
  }
  if (column) {
    t.Press(harness::Key::F5);
    if (!t.WaitForText(40, 9, "╔═══Nr")) {
      state.SkipWithError("no status column");
      return false;
    }
  }
  PumpFor(t, 300);
  return true;
}

void Cpu(benchmark::State& state, bool column, const std::string& program = TenLines, bool paused = false) {
  harness::Terminal t;
  if (!StartWatching(state, t, column, program)) return;
  if (paused) {
    t.Press(harness::Key::F6);
    if (!t.WaitForText(38, 1, "HALT")) {
      state.SkipWithError("no pause");
      return;
    }
  }
  MeasureCpuShare(state, t, 2000);
}
void BM_WatchCpuTenLinesColumnShown(benchmark::State& state) { Cpu(state, true); }
BENCHMARK(BM_WatchCpuTenLinesColumnShown)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
void BM_WatchCpuTenLinesColumnHidden(benchmark::State& state) { Cpu(state, false); }
BENCHMARK(BM_WatchCpuTenLinesColumnHidden)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
// Paused: the loop waits for input between its held steps.
void BM_WatchCpuTenLinesPaused(benchmark::State& state) { Cpu(state, true, TenLines, true); }
BENCHMARK(BM_WatchCpuTenLinesPaused)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
// The lines shown one at a time while the column is shown, the rest in
// engine calls.
void BM_WatchCpu4000LinesColumnShown(benchmark::State& state) { Cpu(state, true, FourThousandLines()); }
BENCHMARK(BM_WatchCpu4000LinesColumnShown)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// Space under E1 until the terminal shows A1 lit, and again until it shows
// it off; each press is one iteration.
void BM_WatchSpaceToLampColumnShown(benchmark::State& state) {
  harness::Terminal t;
  if (!StartWatching(state, t, true)) return;
  double worst = 0;
  uint8_t want = 116;
  for (auto _ : state) {
    auto t0 = Clock::now();
    t.Type(" ");
    if (!t.WaitUntil([&] { return t.At(5, 19).attr == want; }, 2000)) {
      state.SkipWithError("the lamp did not change");
      return;
    }
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (seconds > worst) worst = seconds;
    state.SetIterationTime(seconds);
    want = want == 116 ? 71 : 116;
    PumpFor(t, 60);
  }
  state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_WatchSpaceToLampColumnShown)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// F5 until the column shows, and F5 until it is gone; F6 until HALT shows
// and until it is gone.
void Toggle(benchmark::State& state, harness::Key key, int col, int row, uint8_t shownCh) {
  harness::Terminal t;
  if (!StartWatching(state, t, false)) return;
  double worst = 0;
  bool shown = false;
  for (auto _ : state) {
    auto t0 = Clock::now();
    t.Press(key);
    bool want = !shown;
    if (!t.WaitUntil([&] { return (t.At(col, row).ch == shownCh) == want; }, 2000)) {
      state.SkipWithError("the key showed nothing");
      return;
    }
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (seconds > worst) worst = seconds;
    state.SetIterationTime(seconds);
    shown = want;
    PumpFor(t, 60);
  }
  state.counters["worst_ms"] = worst * 1000;
}
void BM_WatchF5ToColumn(benchmark::State& state) { Toggle(state, harness::Key::F5, 40, 9, 201); }
BENCHMARK(BM_WatchF5ToColumn)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
void BM_WatchF6ToHaltMark(benchmark::State& state) { Toggle(state, harness::Key::F6, 38, 1, 'H'); }
BENCHMARK(BM_WatchF6ToHaltMark)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
#endif

// Headless: the run loop's steps per second on a 4000-line program of
// bit logic, with the column hidden (steps between poll points in one
// engine call) and shown (every line on its own, its result noted).
void LoopSteps(benchmark::State& state, bool column) {
  PlatStartHeadless();
  ClearStore();
  const char* block[] = {"U  E      1", "UN M      5", "O  E      2", "=  A      1", "L  KF     5", "T  MB     2"};
  auto line = [](const char* text) {
    ProgramLine l;
    for (int i = 0; i < LineLength && text[i]; ++i) l.Set(i + 1, static_cast<uint8_t>(text[i]));
    return l;
  };
  for (int n = 1; n < 4000; ++n) StoreLine(static_cast<LineNumber>(n)) = line(block[n % 6]);
  StoreLine(4000) = line("PE");
  LastLine = 4000;
  StartRun();
  if (column) {
    PlatScriptKey(0, 63);
    RunToPollPoint();
  }
  int64_t steps = 0;
  for (auto _ : state) {
    for (int i = 0; i < 4; ++i) RunToPollPoint();
    steps += 4000;
  }
  state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["column"] = StatusShown ? 1 : 0;
}
void BM_WatchLoop4000LinesColumnHidden(benchmark::State& state) { LoopSteps(state, false); }
BENCHMARK(BM_WatchLoop4000LinesColumnHidden)->Unit(benchmark::kMicrosecond);
void BM_WatchLoop4000LinesColumnShown(benchmark::State& state) { LoopSteps(state, true); }
BENCHMARK(BM_WatchLoop4000LinesColumnShown)->Unit(benchmark::kMicrosecond);
}  // namespace
