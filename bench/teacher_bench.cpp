// The teacher's view: a pupil's change (the File menu opened or closed) to
// the class as the teacher's API answers it, through kalvex's state pipe,
// its five-a-second gap and the server. Read by asking every 5 ms, so the
// figures are at most that much above the real ones.
#ifdef KX_BENCH_WITH_TERMINAL
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/serve/class_server.h"

using namespace serve_test;

namespace {
const std::string Token = "bench-teacher-0123456789";

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

bool Shows(int port, const std::string& text, double limit) {
  while (Now() < limit) {
    HttpReply r = Http(port, "GET", "/api/class", "", {"Authorization: Bearer " + Token});
    if (r.body.find(text) != std::string::npos) return true;
    usleep(5000);
  }
  return false;
}

void BM_TeacherCardFollowsAPupilsChange(benchmark::State& state) {
  ClassServer server({"--teacher-token", Token});
  WsClient ws(server.Port(), SignIn(server.Port(), "bench"));
  if (!Shows(server.Port(), R"("screen":"editor")", Now() + 10)) {
    state.SkipWithError("no state");
    return;
  }
  std::vector<double> ms;
  bool menu = false;
  for (auto _ : state) {
    double t0 = Now();
    ws.Send(2, menu ? "\x1b" : "\x1b" "d");
    menu = !menu;
    if (!Shows(server.Port(), menu ? R"("screen":"menu")" : R"("screen":"editor")", t0 + 5)) {
      state.SkipWithError("the card never followed");
      return;
    }
    ms.push_back((Now() - t0) * 1000);
    // The Esc of a closing menu is told from Alt-D only after its timeout.
    usleep(50000);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}
BENCHMARK(BM_TeacherCardFollowsAPupilsChange)->Iterations(40)->Unit(benchmark::kMillisecond);
}  // namespace
#endif
