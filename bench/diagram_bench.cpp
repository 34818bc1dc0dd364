// The diagrams: kalvex --diagram --json of a 4000-line random program (file
// reading, checking, splitting, every network built, laid out and written),
// the live view's painting of one network, and in a real pseudo-terminal
// the share of a core the run screen takes with the live ladder shown and
// without it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "bench/silenced_output.h"
#include "cli/modes.h"
#include "core/store.h"
#include "diagram/layout.h"
#include "diagram/network.h"

#ifdef KX_BENCH_WITH_TERMINAL
#include <chrono>

#include "bench/cpu_share.h"
#include "bench/process_cpu.h"
#include "bench/screen_counter.h"
#include "tests/harness/terminal_harness.h"
#endif

namespace {
// A random program of 4000 lines: chains of contacts with brackets, then
// coils, latches, timers and counters; a seed keeps it the same each run.
std::string RandomProgram(int lines) {
  std::mt19937 rng(2412);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* letters = "EEEMAT";
  std::string text;
  int n = 0;
  // A line in the columns of a checked one: operation, operand, number.
  auto line = [](const char* op, const char* operand, int number) {
    char l[16];
    std::snprintf(l, sizeof l, "%-3s%-2s %5d", op, operand, number);
    return std::string(l);
  };
  auto add = [&](const std::string& l) {
    text += l + "\r\n";
    ++n;
  };
  while (n < lines - 12) {
    int terms = 1 + pick(5);
    for (int t = 0; t < terms; ++t) {
      char letter[2] = {letters[pick(6)], 0};
      int number = 1 + pick(20);
      if (t > 0 && pick(4) == 0) {
        add(pick(2) ? "U(" : "O(");
        add(line("U", letter, number));
        add(line("ON", "E", 1 + pick(20)));
        add(")");
      } else {
        add(line(t == 0 || pick(2) ? (pick(3) ? "U" : "UN") : (pick(3) ? "O" : "ON"), letter, number));
      }
    }
    switch (pick(4)) {
      case 0: add(line("=", "A", 1 + pick(26))); break;
      case 1: add(line("S", "M", 1 + pick(99))); break;
      case 2: add(line("L", "KT", 1 + pick(99))), add(line("SE", "T", 1 + pick(64))); break;
      default: add(line("ZV", "Z", 1 + pick(64))); break;
    }
  }
  while (n < lines - 1) add("NO");
  add("PE");
  return text;
}

void BM_DiagramJson4000Lines(benchmark::State& state) {
  std::string path = "/tmp/kx-bench-" + std::to_string(getpid()) + "-diagram.kvx";
  std::ofstream(path, std::ios::binary) << RandomProgram(MaxLines);
  CliOptions o;
  o.mode = CliMode::Diagram;
  o.json = true;
  o.operands = {path};
  int status = 0;
  for (auto _ : state) {
    Silenced quiet;
    status = DiagramMode(o);
  }
  std::remove(path.c_str());
  state.counters["networks"] = DiagramNetworks.count;
  if (status != ExitRight) state.SkipWithError("--diagram failed");
}
BENCHMARK(BM_DiagramJson4000Lines)->Unit(benchmark::kMillisecond);

// One live frame of the run screen's window: the network built and laid out
// from the image.
void BM_DiagramLiveFrame(benchmark::State& state) {
  ClearStore();
  const char* lines[] = {"U  E      1", "O  A     10", "UN E      2", "=  A     10", "PE         "};
  for (int i = 0; i < 5; ++i) StoreLine(static_cast<LineNumber>(i + 1)) = ProgramLine::From(Text());
  for (int i = 0; i < 5; ++i)
    for (int p = 0; p < LineLength; ++p) StoreLine(static_cast<LineNumber>(i + 1)).Set(p + 1, static_cast<uint8_t>(lines[i][p]));
  LastLine = 5;
  SplitNetworks();
  static NetworkDiagram d;
  static DiagramCanvas c;
  for (auto _ : state) {
    BuildNetwork(0, &d);
    benchmark::DoNotOptimize(LayOutNetwork(d, DiagramView::Ladder, 74, 8, true, &c));
  }
}
BENCHMARK(BM_DiagramLiveFrame)->Unit(benchmark::kMicrosecond);

#ifdef KX_BENCH_WITH_TERMINAL
using Clock = std::chrono::steady_clock;

// The run screen of the latch, with the live ladder (F10) or without.
void LiveCpu(benchmark::State& state, bool live) {
  harness::Terminal t;
  t.WriteFile("prog.kvx", "ue1\r\noa 10\r\nune2\r\n=a 10\r\npe\r\n");
  t.Start("kalvex", {.args = {"prog.kvx"}});
  if (!t.WaitForTextAnywhere("PROG.KVX")) return state.SkipWithError("kalvex did not start");
  t.Alt('a');
  if (!t.WaitForTextAnywhere("Ausführungsteil")) return state.SkipWithError("no run screen");
  if (live) {
    t.Press(harness::Key::F10);
    if (!t.WaitForTextAnywhere("KOP  Netzwerk 1")) return state.SkipWithError("no diagram");
  }
  PumpFor(t, 300);
  MeasureCpuShare(state, t, 3000);
}
void BM_DiagramRunScreenCpuLive(benchmark::State& state) { LiveCpu(state, true); }
BENCHMARK(BM_DiagramRunScreenCpuLive)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
void BM_DiagramRunScreenCpuWithout(benchmark::State& state) { LiveCpu(state, false); }
BENCHMARK(BM_DiagramRunScreenCpuWithout)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
#endif
}  // namespace
