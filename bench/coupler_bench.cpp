// The I/O couplers in a real pseudo-terminal and on the command line,
// against a simulated coupler on the loopback: the time from a switch on
// the device to the program's output written back to it (the coupler's
// poll, a scan, the write), and what a device that never answers costs
// the run screen beside the same run without --io.
#ifdef KX_BENCH_WITH_TERMINAL
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/cpu_share.h"
#include "bench/process_cpu.h"
#include "bench/screen_counter.h"
#include "tests/harness/terminal_harness.h"
#include "tests/unit/coupler_fake.h"

namespace {
using Clock = std::chrono::steady_clock;
using coupler_test::FakeCoupler;

std::string MapOf(uint16_t port, int pollMs) {
  return "device panel tcp 127.0.0.1:" + std::to_string(port) + " unit 1\npoll " + std::to_string(pollMs) +
         "ms\nE1 panel di 0\nA1 panel coil 0\n";
}

// Switches the device's input and waits for its coil to follow, rounds
// times; pump is called while waiting (a terminal to drain).
template <class Pump>
void RoundTrips(benchmark::State& state, FakeCoupler& dev, int pollMs, Pump pump) {
  std::vector<double> ms;
  bool on = false;
  for (auto _ : state) {
    for (int round = 0; round < 50; ++round) {
      on = !on;
      // Somewhere within the coupler's poll period, as a person's switch is.
      usleep(static_cast<useconds_t>(1000 * (round % pollMs)));
      auto t0 = Clock::now();
      dev.SetDiscreteInput(0, on);
      while (dev.Coil(0) != on) {
        pump();
        if (Clock::now() - t0 > std::chrono::seconds(5)) return state.SkipWithError("the coil did not follow");
      }
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
  state.counters["bound_ms"] = 2.0 * pollMs + 1.0;
}

void BM_CouplerRoundTripRunScreen(benchmark::State& state) {
  int pollMs = static_cast<int>(state.range(0));
  FakeCoupler dev;
  if (!dev.StartTcp()) return state.SkipWithError("no simulated coupler");
  harness::Terminal t;
  t.WriteFile("panel.map", MapOf(dev.Port(), pollMs));
  t.WriteFile("prog.kvx", "ue1\r\n=a1\r\npe\r\n");
  t.Start("kalvex", {.args = {"--io", "panel.map", "prog.kvx"}});
  if (!t.WaitForTextAnywhere("PROG.KVX")) return state.SkipWithError("kalvex did not start");
  t.Alt('a');
  if (!t.WaitForTextAnywhere("E/A panel: verbunden")) return state.SkipWithError("no connection");
  RoundTrips(state, dev, pollMs, [&] { t.Pump(0); });
}
BENCHMARK(BM_CouplerRoundTripRunScreen)->Arg(10)->Arg(2)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_CouplerRoundTripCommandLine(benchmark::State& state) {
  int pollMs = static_cast<int>(state.range(0));
  FakeCoupler dev;
  if (!dev.StartTcp()) return state.SkipWithError("no simulated coupler");
  harness::Terminal files;  // only its folder
  files.WriteFile("panel.map", MapOf(dev.Port(), pollMs));
  files.WriteFile("prog.kvx", "ue1\r\n=a1\r\npe\r\n");
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(files.Dir().c_str()) != 0) _exit(127);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execl(KX_BIN_DIR "/kalvex", "kalvex", "--io", "panel.map", "--run", "prog.kvx", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (!coupler_test::Eventually([&] { return dev.Connections() > 0; }, 10))
    state.SkipWithError("no connection");
  else
    RoundTrips(state, dev, pollMs, [] { usleep(50); });
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}
BENCHMARK(BM_CouplerRoundTripCommandLine)->Arg(10)->Arg(2)->Iterations(2)->Unit(benchmark::kMillisecond);

// A ten-line program on the run screen: 0 without --io, 1 with a map whose
// only device refuses every connection.
void BM_CouplerDeadDeviceRunScreenCpu(benchmark::State& state) {
  uint16_t freePort;
  {
    FakeCoupler probe;
    if (!probe.StartTcp()) return state.SkipWithError("no port");
    freePort = probe.Port();
  }
  harness::Terminal t;
  t.WriteFile("dead.map", MapOf(freePort, 10));
  std::string program;
  const char* block[] = {"ue2", "un m5", "oe4", "ue3", "=a2"};
  for (int n = 0; n < 10; ++n) program += std::string(block[n % 5]) + "\r\n";
  t.WriteFile("prog.kvx", program + "pe\r\n");
  std::vector<std::string> args = {"prog.kvx"};
  if (state.range(0) == 1) args = {"--io", "dead.map", "prog.kvx"};
  t.Start("kalvex", {.args = args});
  if (!t.WaitForTextAnywhere("PROG.KVX")) return state.SkipWithError("kalvex did not start");
  t.Alt('a');
  if (!t.WaitForTextAnywhere("Ausführungsteil")) return state.SkipWithError("no run screen");
  PumpFor(t, 1500);
  MeasureCpuShare(state, t, 3000);
}
BENCHMARK(BM_CouplerDeadDeviceRunScreenCpu)->Arg(0)->Arg(1)->UseManualTime()->Iterations(2)->Unit(
    benchmark::kMillisecond);
}  // namespace
#endif
