// The command line without a screen: --test of a 4000-line program over 10
// seconds of controller time, and --table of a program that reads 16
// inputs, each through the mode as kalvex runs it (file reading, checking,
// the headless run); beside them the headless run alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/silenced_output.h"
#include "cli/headless_run.h"
#include "cli/modes.h"
#include "cli/program_check.h"
#include "core/process_image.h"

namespace {
// A block of what a learner's program mixes, in the file's layout: logic
// with brackets, latches, a timer, counters, loads and arithmetic.
const char* const Block[] = {
    "U  E      1", "UN M      5", "O(         ", "U  E      2", "U  T      1", ")          ",
    "=  A      1", "=  M      5", "U  E      3", "S  A      2", "U  E      4", "R  A      2",
    "U  E      1", "L  KT    10", "SE T      1", "U  E      2", "ZV Z      1", "ZR Z      2",
    "L  KF     5", "L  Z      1", "+F         ", "T  MB     3", "L  EB     0", "T  AB     1",
};

std::string WriteProgram(const std::string& name, int lines) {
  std::string path = "/tmp/kx-bench-" + std::to_string(getpid()) + "-" + name;
  std::ofstream out(path, std::ios::binary);
  constexpr int BlockLines = sizeof Block / sizeof Block[0];
  for (int k = 1; k < lines; ++k) out << Block[(k - 1) % BlockLines] << "\r\n";
  out << "PE         \r\n";
  return path;
}

void BM_TestFullProgramTenSeconds(benchmark::State& state) {
  std::string program = WriteProgram("p.kvx", MaxLines);
  std::string scenario = "/tmp/kx-bench-" + std::to_string(getpid()) + ".scn";
  std::ofstream(scenario) << "set E1=1 E2=1\nwait 5s\nset E1=0\nwait 5s\nexpect E1=0\n";
  CliOptions o;
  o.mode = CliMode::Test;
  o.operands = {program, scenario};
  for (auto _ : state) {
    Silenced quiet;
    benchmark::DoNotOptimize(TestMode(o));
  }
  state.counters["scans/s"] = benchmark::Counter(10000.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  std::remove(program.c_str());
  std::remove(scenario.c_str());
}
BENCHMARK(BM_TestFullProgramTenSeconds)->Unit(benchmark::kMillisecond);

// The headless run alone: 10000 scans of the 4000 lines, 40 million steps.
void BM_HeadlessScansFullProgram(benchmark::State& state) {
  std::string program = WriteProgram("h.kvx", MaxLines);
  if (!LoadRunnableProgram(program)) state.SkipWithError("the program does not pass the checker");
  for (auto _ : state) {
    StartHeadlessRun(DefaultCycleMicros);
    ProcessImage.Input[1] = 1;
    HeadlessRunUntil(10000000);
  }
  state.counters["steps/s"] = benchmark::Counter(10000.0 * MaxLines * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  std::remove(program.c_str());
}
BENCHMARK(BM_HeadlessScansFullProgram)->Unit(benchmark::kMillisecond);

// 65536 rows of a program that reads E1..E16 and writes four outputs.
void BM_TableSixteenInputs(benchmark::State& state) {
  std::string path = "/tmp/kx-bench-" + std::to_string(getpid()) + "-t.kvx";
  {
    std::ofstream out(path, std::ios::binary);
    for (int k = 1; k <= 16; k += 4) {
      out << "U  E " << (k < 10 ? "     " : "    ") << k << "\r\n";
      out << "UN E " << (k + 1 < 10 ? "     " : "    ") << k + 1 << "\r\n";
      out << "O  E " << (k + 2 < 10 ? "     " : "    ") << k + 2 << "\r\n";
      out << "U  E " << (k + 3 < 10 ? "     " : "    ") << k + 3 << "\r\n";
      out << "=  A " << "     " << (k + 3) / 4 << "\r\n";
    }
    out << "PE         \r\n";
  }
  CliOptions o;
  o.mode = CliMode::Table;
  o.operands = {path};
  int status = 0;
  for (auto _ : state) {
    Silenced quiet;
    status = TableMode(o);
  }
  if (status != 0) state.SkipWithError("the table was refused");
  state.counters["rows/s"] = benchmark::Counter(65536.0 * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
  std::remove(path.c_str());
}
BENCHMARK(BM_TableSixteenInputs)->Unit(benchmark::kMillisecond);
}  // namespace
