// The run screen's scan rate in a real pseudo-terminal with kalvex
// --modbus: the server idle, and one client reading outputs and flag bytes
// at 100 Hz, beside the same program without the option. The rate is read
// off the screen: a counter grows by one every two scans; beside it the
// share of a core kalvex takes. The client's round trips are the answer
// times a panel sees.
#ifdef KX_BENCH_WITH_TERMINAL
#include <benchmark/benchmark.h>
#include <modbus.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/process_cpu.h"
#include "bench/screen_counter.h"
#include "tests/harness/terminal_harness.h"

namespace {
using Clock = std::chrono::steady_clock;

// filler lines of bit logic (whole blocks, so that the counter's lines
// start a new result), then the edge counter on Z 1.
std::string CountingProgram(int filler) {
  const char* block[] = {"ue2", "un m5", "oe4", "ue3", "=a2"};
  std::string program;
  for (int n = 0; n < filler; ++n) program += std::string(block[n % 5]) + "\r\n";
  return program + "un m1\r\n=m1\r\num1\r\nzvz1\r\npe\r\n";
}

int PortShown(const harness::Terminal& t) {
  std::string row = t.RowText(23);
  size_t at = row.find("127.0.0.1:");
  return at == std::string::npos ? 0 : std::atoi(row.c_str() + at + 10);
}

enum class Server { None, Idle, Client100Hz };

void ScanRate(benchmark::State& state, int filler, Server server) {
  harness::Terminal t;
  t.WriteFile("prog.kvx", CountingProgram(filler));
  std::vector<std::string> args = {"prog.kvx"};
  if (server != Server::None) args = {"--modbus", "0", "prog.kvx"};
  t.Start("kalvex", {.args = args});
  if (!t.WaitForTextAnywhere("PROG.KVX")) return state.SkipWithError("kalvex did not start");
  t.Alt('a');
  if (!t.WaitForTextAnywhere("Ausführungsteil")) return state.SkipWithError("no run screen");
  PumpFor(t, 300);

  std::atomic<bool> stop{false};
  std::atomic<int64_t> answers{0}, worst{0}, total{0};
  std::thread client;
  if (server == Server::Client100Hz) {
    int port = PortShown(t);
    client = std::thread([&, port] {
      modbus_t* ctx = modbus_new_tcp("127.0.0.1", port);
      if (modbus_connect(ctx) != 0) return modbus_free(ctx);
      uint8_t bits[26];
      uint16_t regs[125];
      for (auto next = Clock::now(); !stop; std::this_thread::sleep_until(next)) {
        next += std::chrono::milliseconds(10);
        auto asked = Clock::now();
        if (modbus_read_bits(ctx, 0, 26, bits) != 26 || modbus_read_registers(ctx, 0, 125, regs) != 125) continue;
        int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - asked).count();
        ++answers;
        total += us;
        worst = std::max<int64_t>(worst, us);
      }
      modbus_close(ctx);
      modbus_free(ctx);
    });
  }
  double scans = 0, wall = 0, cpu = 0;
  for (auto _ : state) {
    long c0 = CounterShown(t);
    double cpu0 = CpuSecondsOf(t.Pid());
    auto t0 = Clock::now();
    PumpFor(t, 2000);
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    scans += ScansBetween(c0, CounterShown(t));
    cpu += CpuSecondsOf(t.Pid()) - cpu0;
    wall += seconds;
    state.SetIterationTime(seconds);
  }
  stop = true;
  if (client.joinable()) client.join();
  state.counters["scans_per_s"] = wall > 0 ? scans / wall : 0;
  state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
  if (server == Server::Client100Hz) {
    state.counters["answers"] = static_cast<double>(answers);
    state.counters["answer_mean_us"] = answers ? static_cast<double>(total) / static_cast<double>(answers) : 0;
    state.counters["answer_worst_us"] = static_cast<double>(worst);
  }
}

void BM_ModbusScreenScanRate4000Lines(benchmark::State& state) {
  ScanRate(state, 3995, static_cast<Server>(state.range(0)));
}
// 0: without --modbus, 1: the server idle, 2: a client at 100 Hz.
BENCHMARK(BM_ModbusScreenScanRate4000Lines)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(2)->Unit(
    benchmark::kMillisecond);
void BM_ModbusScreenScanRateFiveLines(benchmark::State& state) {
  ScanRate(state, 0, static_cast<Server>(state.range(0)));
}
BENCHMARK(BM_ModbusScreenScanRateFiveLines)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(2)->Unit(
    benchmark::kMillisecond);
}  // namespace
#endif
