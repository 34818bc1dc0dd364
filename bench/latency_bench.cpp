// What a user waits for, in a real pseudo-terminal, each beside its anchor
// in the same run (a bare program of the C library alone, bench/anchor/):
// a key until the lamp it switches shows, the start until the first frame
// has arrived (and the memory the program then holds), and the share of a
// core of a settled run (alone, with a plant at rest shown, with the port
// on) beside a bare 1 kHz ppoll loop. Medians over the
// iterations are the counters p50_ms; the mean time is Google Benchmark's.
#ifdef KX_BENCH_WITH_TERMINAL
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/cpu_share.h"
#include "bench/process_cpu.h"
#include "bench/screen_counter.h"
#include "tests/harness/terminal_harness.h"

namespace {
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The resident memory of a running process, in kB.
long RssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// Settled: E1 is off, so nothing this program reads or writes changes.
const char TenLines[] = "ue1\r\n=a1\r\nue2\r\n=a2\r\nue3\r\non e4\r\n=m5\r\num5\r\n=a3\r\npe\r\n";

bool StartRunScreen(benchmark::State& state, harness::Terminal& t) {
  t.WriteFile("prog.kvx", TenLines);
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
  PumpFor(t, 300);
  return true;
}

// Space on E1 until A1 (column 5 of row 19) shows it, lit and unlit in turn.
void BM_KeyToLampRunScreen(benchmark::State& state) {
  harness::Terminal t;
  if (!StartRunScreen(state, t)) return;
  std::vector<double> ms;
  uint8_t want = 116;
  for (auto _ : state) {
    auto t0 = Clock::now();
    t.Type(" ");
    if (!t.WaitUntil([&] { return t.At(5, 19).attr == want; }, 2000)) {
      state.SkipWithError("the lamp did not change");
      return;
    }
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    ms.push_back(seconds * 1000);
    state.SetIterationTime(seconds);
    want = want == 116 ? 71 : 116;
    PumpFor(t, 20);
  }
  state.counters["p50_ms"] = Median(ms);
}
BENCHMARK(BM_KeyToLampRunScreen)->UseManualTime()->Iterations(61)->Unit(benchmark::kMillisecond);

// The anchor: a key until the bare echo program's cell has changed.
void BM_KeyToCellAnchor(benchmark::State& state) {
  harness::Terminal t;
  t.Start("kx_anchor_echo");
  if (!t.WaitForText(5, 19, "O")) {
    state.SkipWithError("the anchor did not start");
    return;
  }
  std::vector<double> ms;
  const char* want = "X";
  for (auto _ : state) {
    auto t0 = Clock::now();
    t.Type(" ");
    if (!t.WaitUntil([&] { return t.TextAt(5, 19, 1) == want; }, 2000)) {
      state.SkipWithError("the cell did not change");
      return;
    }
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    ms.push_back(seconds * 1000);
    state.SetIterationTime(seconds);
    want = *want == 'X' ? "O" : "X";
    PumpFor(t, 20);
  }
  state.counters["p50_ms"] = Median(ms);
  t.Type("q");
}
BENCHMARK(BM_KeyToCellAnchor)->UseManualTime()->Iterations(61)->Unit(benchmark::kMillisecond);

// From the start until the first frame's text has arrived; then the
// resident memory.
void StartToFrame(benchmark::State& state, const char* program, const char* text,
                  const std::vector<std::string>& args) {
  std::vector<double> ms, rss;
  for (auto _ : state) {
    harness::Terminal t;
    t.WriteFile("prog.kvx", TenLines);
    auto t0 = Clock::now();
    t.Start(program, {.args = args});
    if (!t.WaitForTextAnywhere(text)) {
      state.SkipWithError("no first frame");
      return;
    }
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    ms.push_back(seconds * 1000);
    state.SetIterationTime(seconds);
    rss.push_back(static_cast<double>(RssKb(t.Pid())));
  }
  state.counters["p50_ms"] = Median(ms);
  state.counters["rss_kb"] = Median(rss);
}
void BM_StartToFirstFrameKalvex(benchmark::State& state) {
  StartToFrame(state, "kalvex", "PROG.KVX", {"prog.kvx"});
}
BENCHMARK(BM_StartToFirstFrameKalvex)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
void BM_StartToFirstFrameAnchor(benchmark::State& state) { StartToFrame(state, "kx_anchor_frame", "READY", {}); }
BENCHMARK(BM_StartToFirstFrameAnchor)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

// Both in turn, so that a machine whose load changes during the run
// weighs on both alike: each iteration starts kalvex, then the anchor.
// The counters are the medians of each and of the ratio within a round.
void BM_StartToFirstFrameInterleaved(benchmark::State& state) {
  std::vector<double> kalvex, anchor, ratio, kalvexRss, anchorRss;
  auto once = [&](const char* program, const char* text, const std::vector<std::string>& args, double* ms,
                  double* rss) {
    harness::Terminal t;
    t.WriteFile("prog.kvx", TenLines);
    auto t0 = Clock::now();
    t.Start(program, {.args = args});
    if (!t.WaitForTextAnywhere(text)) return false;
    *ms = std::chrono::duration<double>(Clock::now() - t0).count() * 1000;
    *rss = static_cast<double>(RssKb(t.Pid()));
    return true;
  };
  for (auto _ : state) {
    double k, a, kr, ar;
    if (!once("kalvex", "PROG.KVX", {"prog.kvx"}, &k, &kr) || !once("kx_anchor_frame", "READY", {}, &a, &ar)) {
      state.SkipWithError("no first frame");
      return;
    }
    kalvex.push_back(k);
    anchor.push_back(a);
    ratio.push_back(k / a);
    kalvexRss.push_back(kr);
    anchorRss.push_back(ar);
    state.SetIterationTime((k + a) / 1000);
  }
  state.counters["kalvex_p50_ms"] = Median(kalvex);
  state.counters["anchor_p50_ms"] = Median(anchor);
  state.counters["ratio_p50"] = Median(ratio);
  state.counters["kalvex_rss_kb"] = Median(kalvexRss);
  state.counters["anchor_rss_kb"] = Median(anchorRss);
}
BENCHMARK(BM_StartToFirstFrameInterleaved)->UseManualTime()->Iterations(41)->Unit(benchmark::kMillisecond);

void BM_SettledRunTenLinesCpu(benchmark::State& state) {
  harness::Terminal t;
  if (!StartRunScreen(state, t)) return;
  MeasureCpuShare(state, t, 2000);
}
BENCHMARK(BM_SettledRunTenLinesCpu)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
// The same program with a plant shown that stays at rest: the belt's motor
// A1 follows E1, which is off.
void BM_SettledRunPlantAtRestCpu(benchmark::State& state) {
  harness::Terminal t;
  t.WriteFile("prog.kvx", TenLines);
  t.Start("kalvex", {.args = {"--plant", "band", "prog.kvx"}});
  if (!t.WaitForTextAnywhere("Ausführungsteil") || !t.WaitForTextAnywhere("am Ende")) {
    state.SkipWithError("no run screen with the belt");
    return;
  }
  PumpFor(t, 300);
  MeasureCpuShare(state, t, 2000);
}
BENCHMARK(BM_SettledRunPlantAtRestCpu)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The same program with the parallel port switched on in the File menu.
// Without a port there the port is simulated and the run sleeps as without
// it; a port that is there is read every millisecond, which costs what the
// 1 kHz anchor's wake-ups cost.
void BM_SettledRunPortOnCpu(benchmark::State& state) {
  harness::Terminal t;
  t.WriteFile("prog.kvx", TenLines);
  t.Start("kalvex", {.args = {"prog.kvx"}});
  if (!t.WaitForTextAnywhere("PROG.KVX")) {
    state.SkipWithError("kalvex did not start");
    return;
  }
  t.Alt('d');
  if (!t.WaitForTextAnywhere(" Port")) {
    state.SkipWithError("no File menu");
    return;
  }
  t.Type("p");
  if (!t.WaitForTextAnywhere("Port ein/ausschalten")) {
    state.SkipWithError("no Port dialog");
    return;
  }
  t.Type("n");
  if (!t.WaitUntil([&] { return t.Find("Port ein/ausschalten").first < 0; })) {
    state.SkipWithError("the Port dialog did not close");
    return;
  }
  t.Alt('a');
  if (!t.WaitForTextAnywhere("Ausführungsteil")) {
    state.SkipWithError("no run screen");
    return;
  }
  PumpFor(t, 300);
  MeasureCpuShare(state, t, 2000);
}
BENCHMARK(BM_SettledRunPortOnCpu)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_PaceLoopAnchorCpu(benchmark::State& state) {
  harness::Terminal t;
  t.Start("kx_anchor_pace");
  if (!t.WaitForTextAnywhere("PACE")) {
    state.SkipWithError("the anchor did not start");
    return;
  }
  MeasureCpuShare(state, t, 2000);
  t.Type("q");
}
BENCHMARK(BM_PaceLoopAnchorCpu)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The editor with nothing to do.
void BM_IdleEditorCpu(benchmark::State& state) {
  harness::Terminal t;
  t.WriteFile("prog.kvx", TenLines);
  t.Start("kalvex", {.args = {"prog.kvx"}});
  if (!t.WaitForTextAnywhere("PROG.KVX")) {
    state.SkipWithError("kalvex did not start");
    return;
  }
  PumpFor(t, 300);
  MeasureCpuShare(state, t, 2000);
}
BENCHMARK(BM_IdleEditorCpu)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}  // namespace
#endif
