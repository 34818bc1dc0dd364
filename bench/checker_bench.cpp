// The checker over a full store: what Alt-A costs before the run starts.
#include <benchmark/benchmark.h>

#include "lang/check_line.h"
#include "lang/checker.h"
#include "platform/platform.h"

namespace {
const char* const Typed[] = {"ue1", "UN E2", "oa10", "=m 999", "LKT10", "SET1", "LKF-5",
                             "TAB1", "u(", ")", ">=F", "SL A1", "ZVZ64", "NO"};

void FillStore() {
  for (LineNumber n = 1; n < MaxLines; ++n) {
    const char* t = Typed[n % 14];
    ProgramLine& l = StoreLine(n);
    l.Clear();
    for (int i = 0; t[i] != 0 && i < LineLength; ++i) l.ch[i] = static_cast<uint8_t>(t[i]);
  }
  StoreLine(MaxLines) = ProgramLine::From("PE"_cp);
  LastLine = MaxLines;
}

// 4000 typed lines rewritten into the canonical layout.
void BM_CheckTypedStore(benchmark::State& state) {
  PlatStartHeadless();
  for (auto _ : state) {
    state.PauseTiming();
    FillStore();
    state.ResumeTiming();
    ProgramVerdict v = CheckLines();
    // Every line must be walked, or the figure means nothing.
    if (v.code != 0 && v.line != MaxLines) state.SkipWithError("the walk stopped early");
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations() * MaxLines);
}
BENCHMARK(BM_CheckTypedStore);

// A second check of an already canonical store, through CheckProgram with
// its screen save and restore.
void BM_CheckProgramCanonical(benchmark::State& state) {
  PlatStartHeadless();
  FillStore();
  CheckLines();
  for (auto _ : state) {
    CheckProgram();
    benchmark::DoNotOptimize(CheckError);
  }
  state.SetItemsProcessed(state.iterations() * MaxLines);
}
BENCHMARK(BM_CheckProgramCanonical);
}  // namespace
