// The hints over a full store: what F8 and --check --hints cost. The worst
// case for the walk back over loads is a long chain of them after one
// logic line; the mixed program is a pupil's program repeated.
#include <benchmark/benchmark.h>

#include "lang/check_line.h"
#include "lang/hints.h"
#include "platform/platform.h"

namespace {
void Fill(const char* const* lines, int count) {
  for (LineNumber n = 1; n < MaxLines; ++n) {
    const char* t = lines[n % count];
    ProgramLine& l = StoreLine(n);
    l.Clear();
    for (int i = 0; t[i] != 0 && i < LineLength; ++i) l.ch[i] = static_cast<uint8_t>(t[i]);
  }
  StoreLine(1) = ProgramLine::From("UE1"_cp);
  StoreLine(MaxLines) = ProgramLine::From("PE"_cp);
  LastLine = MaxLines;
  CheckLines();
}

void Run(benchmark::State& state) {
  for (auto _ : state) {
    FindProgramHints();
    benchmark::DoNotOptimize(HintList.count);
  }
  state.SetItemsProcessed(state.iterations() * MaxLines);
}

void BM_HintsMixedProgram(benchmark::State& state) {
  PlatStartHeadless();
  const char* const mixed[] = {"UE1", "UNE2", "OE3", "=A1", "LKT10", "SET1", "UT1", "=M 5", "UE5", "LKF165",
                               "TMB2", "LKZ5", "SZ1", "UZ1", "=A2", "U(", "UE4", ")", "OE6", "=A3"};
  Fill(mixed, 20);
  Run(state);
}
BENCHMARK(BM_HintsMixedProgram);

void BM_HintsLongChainOfLoads(benchmark::State& state) {
  PlatStartHeadless();
  const char* const loads[] = {"LKF1"};
  Fill(loads, 1);
  Run(state);
}
BENCHMARK(BM_HintsLongChainOfLoads);
}  // namespace
