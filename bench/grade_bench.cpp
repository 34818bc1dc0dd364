// Grading a class: --grade of 30 programs of 200 lines against a task of 5
// scenarios of 10 s controller time each (the belt plant connected to two
// of them), through the mode as kalvex runs it, in the text form (a timing
// diagram for each failure) and as CSV.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/silenced_output.h"
#include "cli/modes.h"

namespace {
// What a learner's program mixes, in the file's layout: logic with
// brackets, latches, a timer, counters, loads and arithmetic.
const char* const Block[] = {
    "U  E      1", "UN M      5", "O(         ", "U  E      2", "U  T      1", ")          ",
    "=  A      1", "=  M      5", "U  E      3", "S  A      2", "U  E      4", "R  A      2",
    "U  E      1", "L  KT    10", "SE T      1", "U  E      2", "ZV Z      1", "ZR Z      2",
    "L  KF     5", "L  Z      1", "+F         ", "T  MB     3", "L  EB     0", "T  AB     1",
};
constexpr int BlockLines = sizeof Block / sizeof Block[0];

// A class folder and a task folder under /tmp, removed at the end.
struct ClassOnDisk {
  std::string root, task, pupils;
  ClassOnDisk() {
    root = "/tmp/kx-bench-grade-" + std::to_string(getpid());
    task = root + "/aufgabe";
    pupils = root + "/klasse";
    mkdir(root.c_str(), 0700);
    mkdir(task.c_str(), 0700);
    mkdir(pupils.c_str(), 0700);
    // Every third program differs in its first line: it fails a scenario.
    for (int p = 0; p < 30; ++p) {
      std::ofstream out(pupils + "/schueler" + std::to_string(p) + ".kvx", std::ios::binary);
      for (int k = 1; k < 200; ++k)
        out << (k == 1 && p % 3 == 0 ? "UN E      1" : Block[(k - 1) % BlockLines]) << "\r\n";
      out << "PE         \r\n";
    }
    const char* const scenarios[] = {
        "points 2\nset E1=1 E2=1\nwait 5s\nexpect A1=1\nset E1=0\nwait 5s\nexpect A1=0\n",
        "set E3=1\nwait 2s\nexpect A2=1\nset E3=0 E4=1\nwait 8s\nexpect A2=0\n",
        "set E1=1\nwait until T1=0 max 1s\nwait 10s\nexpect E1=1\n",
        "plant Band\npoints 3\nset E1=1\nwait 100ms\nset E1=0\nwait 9900ms\nexpect A1=1\n",
        "plant Band\nset E2=1\nwait 10s\nexpect A1=0\n",
    };
    int n = 0;
    for (const char* s : scenarios) std::ofstream(task + "/s" + std::to_string(++n) + ".scn") << s;
  }
  ~ClassOnDisk() { std::system(("rm -rf '" + root + "'").c_str()); }
};

void GradeClass(benchmark::State& state, GradeFormat format) {
  ClassOnDisk c;
  CliOptions o;
  o.mode = CliMode::Grade;
  o.format = format;
  o.operands = {c.task, c.pupils};
  int status = 0;
  for (auto _ : state) {
    Silenced quiet;
    status = GradeMode(o);
  }
  if (status != ExitFault) state.SkipWithError("the class should have failures and no faults");
  // 30 programs × 5 scenarios × 10 000 scans of 200 lines.
  state.counters["scans/s"] =
      benchmark::Counter(30.0 * 5 * 10000 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GradeClassText(benchmark::State& state) { GradeClass(state, GradeFormat::Text); }
BENCHMARK(BM_GradeClassText)->Unit(benchmark::kMillisecond);

void BM_GradeClassCsv(benchmark::State& state) { GradeClass(state, GradeFormat::Csv); }
BENCHMARK(BM_GradeClassCsv)->Unit(benchmark::kMillisecond);
}  // namespace
