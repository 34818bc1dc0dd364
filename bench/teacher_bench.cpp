// The teacher's view: a pupil's change (the File menu opened or closed) to
// the class as the teacher's API answers it, through kalvex's state pipe,
// its five-a-second gap and the server. Read by asking every 5 ms, so the
// figures are at most that much above the real ones.
#ifdef KX_BENCH_WITH_TERMINAL
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// A save to its grade on the teacher's card: F2 in the pupil's session to
// the frame of the teacher's page that shows the grade of that save, for a
// program of 200 lines and a task of one scenario of 10 s controller time.
// The program never settles (M1 flips at every scan), so every scan of the
// 10 s is run. Through the state pipe, the server's grading child
// (kalvex --grade) and the page's feed.
std::string TeacherCookie(int port) {
  HttpReply r = Http(port, "GET", "/teacher?token=" + Token);
  std::string c = r.headers["set-cookie"];
  return c.substr(0, c.find(';'));
}

bool FeedShows(WsClient& feed, const std::string& text, double limit) {
  while (Now() < limit) {
    Frame f = feed.Read(static_cast<int>((limit - Now()) * 1000) + 1);
    if (f.opcode == 1 && f.payload.find(text) != std::string::npos) return true;
    if (f.opcode == 8) return false;
  }
  return false;
}

void BM_SaveToItsGradeOnTheCard(benchmark::State& state) {
  char tmpl[] = "/tmp/kx-bench-task-XXXXXX";
  std::string task = mkdtemp(tmpl);
  if (FILE* f = std::fopen((task + "/zehn.scn").c_str(), "w")) {
    std::fputs("points 2\nset E1=1\nwait 10s\nexpect A1=1\n", f);
    std::fclose(f);
  }
  ClassServer server({"--teacher-token", Token, "--task", task});
  WsClient feed(server.Port(), TeacherCookie(server.Port()), "", "/teacher-ws");
  WsClient ws(server.Port(), SignIn(server.Port(), "bench"));
  // 2 + 3 * 66 lines, and PE: 201.
  std::string program = "UNM1\r=M1\r";
  for (int i = 0; i < 66; ++i) program += "UE1\rUM1\r=A" + std::to_string(2 + i % 8) + "\r";
  program += "UE1\r=A1\rPE";
  ws.Send(2, program);
  ws.Send(2, "\x1bOQ");
  ws.Send(2, "bench\r");
  if (!FeedShows(feed, R"("passed":true,"comment":"","save":1})", Now() + 30)) {
    state.SkipWithError("the first save was never graded");
    return;
  }
  std::vector<double> ms;
  long save = 1;
  for (auto _ : state) {
    double t0 = Now();
    ws.Send(2, "\x1bOQ");  // F2: the named program saved again
    ++save;
    if (!FeedShows(feed, R"("passed":true,"comment":"","save":)" + std::to_string(save) + "}", t0 + 30)) {
      state.SkipWithError("the card never showed the grade");
      return;
    }
    ms.push_back((Now() - t0) * 1000);
    // Saves a few seconds apart, as in a lesson: the next one is not held
    // back by the state pipe's gap after this one's line.
    if (state.range(0)) usleep(300000);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  std::string rm = "rm -rf " + task;
  if (std::system(rm.c_str()) != 0) state.SkipWithError("the task folder stayed");
}
// 0: saves back to back; 1: saves apart.
BENCHMARK(BM_SaveToItsGradeOnTheCard)->Arg(0)->Arg(1)->Iterations(30)->Unit(benchmark::kMillisecond);
}  // namespace
#endif
