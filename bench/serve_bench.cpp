// The classroom server under a class: a key from the page to the changed
// screen back at the page (through the server, the pseudo-terminal and
// kalvex), and thirty pupils with a program running each: the server's
// share of a core and the memory per session.
#ifdef KX_BENCH_WITH_TERMINAL
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "bench/process_cpu.h"
#include "tests/serve/class_server.h"

using namespace serve_test;

namespace {
double NowSeconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

long RssKiBOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Reads frames until one holds the text.
bool Await(WsClient& ws, const std::string& text, int ms = 10000) {
  std::string seen;
  for (;;) {
    Frame f = ws.Read(ms);
    if (f.opcode < 0) return false;
    seen += f.payload;
    if (seen.find(text) != std::string::npos) return true;
    if (seen.size() > 65536) seen.erase(0, seen.size() - 4096);
  }
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// A key typed in the editor and the screen's answer: each letter typed is
// drawn back in the edit window, each Backspace takes it away again.
void BM_ServeKeyToChangedScreen(benchmark::State& state) {
  ClassServer server;
  WsClient ws(server.Port(), SignIn(server.Port(), "bench"));
  if (!Await(ws, "Kalvex")) {
    state.SkipWithError("no screen");
    return;
  }
  std::vector<double> ms;
  bool typed = false;
  for (auto _ : state) {
    double t0 = NowSeconds();
    ws.Send(2, typed ? "\x7f" : "x");
    Frame f = ws.Read(5000);
    if (f.opcode != 2) {
      state.SkipWithError("no answer");
      return;
    }
    ms.push_back((NowSeconds() - t0) * 1000);
    typed = !typed;
  }
  state.counters["p50_ms"] = Percentile(ms, 0.5);
  state.counters["p95_ms"] = Percentile(ms, 0.95);
}
BENCHMARK(BM_ServeKeyToChangedScreen)->Iterations(400)->Unit(benchmark::kMillisecond);

// Thirty pupils, each with a ten-line program on the run screen, for ten
// seconds: the server's processor time over wall time, and the memory of a
// session (its kalvex) and of the server per session.
void BM_ServeThirtyPupilsRunning(benchmark::State& state) {
  constexpr int Pupils = 30;
  for (auto _ : state) {
    ClassServer server;
    std::vector<std::unique_ptr<WsClient>> pages;
    for (int i = 0; i < Pupils; ++i) {
      pages.push_back(std::make_unique<WsClient>(server.Port(), SignIn(server.Port(), "p" + std::to_string(i))));
      if (!Await(*pages.back(), "Kalvex")) {
        state.SkipWithError("no screen");
        return;
      }
    }
    for (auto& p : pages) {
      p->Send(2, "ue1\r=a1\rue2\r=a2\run e3\r=a3\rue4\ron e5\r=a4\rpe");
      p->Send(2, "\x1b" "a");
    }
    for (auto& p : pages)
      if (!Await(*p, "hrungsteil")) {
        state.SkipWithError("no run screen");
        return;
      }
    double cpu0 = CpuSecondsOf(server.Pid()), t0 = NowSeconds();
    // The pages read what comes, as browsers would, for ten seconds.
    while (NowSeconds() - t0 < 10)
      for (auto& p : pages) p->Read(1);
    double share = (CpuSecondsOf(server.Pid()) - cpu0) / (NowSeconds() - t0);
    std::smatch m;
    std::string log = server.Log();
    std::regex re("Prozess ([0-9]+)");
    long sessions = 0, count = 0;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), re); it != std::sregex_iterator(); ++it) {
      sessions += RssKiBOf(std::stoi((*it)[1]));
      ++count;
    }
    state.counters["server_core_percent"] = share * 100;
    state.counters["session_rss_mib"] = count ? static_cast<double>(sessions) / count / 1024 : 0;
    state.counters["server_rss_mib_per_session"] = static_cast<double>(server.RssKiB()) / Pupils / 1024;
  }
}
BENCHMARK(BM_ServeThirtyPupilsRunning)->Iterations(1)->Unit(benchmark::kSecond);
}  // namespace
#endif
