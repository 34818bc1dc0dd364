// Modbus answers per second and their round trips, one client and eight,
// beside a bare libmodbus select() server (kx_modbus_anchor) measured in
// the same iteration: kalvex on the run screen with a 10-line program, and
// kalvex --run --modbus. Each client sends its next request when the
// answer to the last has come (read the 26 outputs); the ratio is kalvex's
// requests per second over the anchor's.
#ifdef KX_BENCH_WITH_TERMINAL
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <modbus.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/screen_counter.h"
#include "tests/harness/terminal_harness.h"

namespace {
using Clock = std::chrono::steady_clock;

const char* TenLines = "ue1\r\nue2\r\n=a1\r\nue3\r\non m1\r\n=a2\r\nue4\r\n=m1\r\nue5\r\npe\r\n";

int FreePort() {
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
  close(probe);
  return ntohs(a.sin_port);
}

enum class Target { Anchor, RunScreen, CommandLine };

// A server of the kind, started in its own pseudo-terminal, listening on
// port once this returns true.
bool StartTarget(harness::Terminal& t, Target target, int port) {
  std::string p = std::to_string(port);
  switch (target) {
    case Target::Anchor:
      t.Start("kx_modbus_anchor", {.args = {p}});
      return static_cast<bool>(t.WaitForTextAnywhere("listening"));
    case Target::RunScreen:
      t.WriteFile("prog.kvx", TenLines);
      t.Start("kalvex", {.args = {"--modbus", p, "prog.kvx"}});
      if (!t.WaitForTextAnywhere("PROG.KVX")) return false;
      t.Alt('a');
      return static_cast<bool>(t.WaitForTextAnywhere("Verbindungen: 0"));
    case Target::CommandLine:
      t.WriteFile("prog.kvx", TenLines);
      t.Start("kalvex", {.args = {"--run", "prog.kvx", "--modbus", p}});
      return static_cast<bool>(t.WaitForTextAnywhere("Modbus-Server auf"));
  }
  return false;
}

struct Figures {
  double perSecond = 0;
  double p50Micros = 0;
};

// clients threads in a closed loop for ms milliseconds while this thread
// reads the terminal, so that the server never waits on its own output.
Figures Measure(harness::Terminal& t, int port, int clients, int ms) {
  std::atomic<bool> start{false}, stop{false};
  std::vector<std::vector<float>> rounds(static_cast<size_t>(clients));
  std::vector<std::thread> threads;
  std::atomic<int> ready{0};
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&, c] {
      modbus_t* ctx = modbus_new_tcp("127.0.0.1", port);
      modbus_set_response_timeout(ctx, 2, 0);
      bool ok = modbus_connect(ctx) == 0;
      ++ready;
      while (!start) std::this_thread::yield();
      uint8_t bits[26];
      auto& mine = rounds[static_cast<size_t>(c)];
      mine.reserve(200000);
      while (ok && !stop) {
        auto asked = Clock::now();
        if (modbus_read_bits(ctx, 0, 26, bits) != 26) break;
        mine.push_back(std::chrono::duration<float, std::micro>(Clock::now() - asked).count());
      }
      modbus_close(ctx);
      modbus_free(ctx);
    });
  while (ready < clients) t.Pump(1);
  PumpFor(t, 100);  // every connection taken
  auto t0 = Clock::now();
  start = true;
  PumpFor(t, ms);
  stop = true;
  double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  for (auto& th : threads) th.join();
  std::vector<float> all;
  for (auto& r : rounds) all.insert(all.end(), r.begin(), r.end());
  Figures f;
  f.perSecond = static_cast<double>(all.size()) / seconds;
  if (!all.empty()) {
    std::nth_element(all.begin(), all.begin() + static_cast<long>(all.size() / 2), all.end());
    f.p50Micros = all[all.size() / 2];
  }
  return f;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Each iteration measures the anchor, then kalvex, one second each; the
// counters are the medians over the iterations.
void Throughput(benchmark::State& state, Target target) {
  int clients = static_cast<int>(state.range(0));
  std::vector<double> anchor, kalvex, ratio, anchorP50, kalvexP50;
  for (auto _ : state) {
    Figures a, k;
    {
      harness::Terminal t;
      int port = FreePort();
      if (!StartTarget(t, Target::Anchor, port)) return state.SkipWithError("the anchor did not start");
      a = Measure(t, port, clients, 1000);
    }
    {
      harness::Terminal t;
      int port = FreePort();
      if (!StartTarget(t, target, port)) return state.SkipWithError("kalvex did not start");
      k = Measure(t, port, clients, 1000);
    }
    anchor.push_back(a.perSecond);
    kalvex.push_back(k.perSecond);
    ratio.push_back(a.perSecond > 0 ? k.perSecond / a.perSecond : 0);
    anchorP50.push_back(a.p50Micros);
    kalvexP50.push_back(k.p50Micros);
    state.SetIterationTime(2.0);
  }
  state.counters["kalvex_req_per_s"] = Median(kalvex);
  state.counters["anchor_req_per_s"] = Median(anchor);
  state.counters["ratio"] = Median(ratio);
  state.counters["kalvex_p50_us"] = Median(kalvexP50);
  state.counters["anchor_p50_us"] = Median(anchorP50);
}

void BM_ModbusThroughputRunScreen(benchmark::State& state) { Throughput(state, Target::RunScreen); }
BENCHMARK(BM_ModbusThroughputRunScreen)->Arg(1)->Arg(8)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ModbusThroughputCommandLine(benchmark::State& state) { Throughput(state, Target::CommandLine); }
BENCHMARK(BM_ModbusThroughputCommandLine)->Arg(1)->Arg(8)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}  // namespace
#endif
