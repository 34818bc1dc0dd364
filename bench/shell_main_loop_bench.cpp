// The main loop's pass, the editor's heaviest keys and the program file
// round trip of a full store.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/store.h"
#include "files/program_file.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "shell/main_program.h"

namespace {
void FreshEditor() {
  PlatStartHeadless();
  SetCommandLineArg(nullptr);
  Startup();
  MainLoopPass();
}

void FillStore() {
  for (LineNumber n = 1; n <= MaxLines; ++n) {
    ProgramLine& l = StoreLine(n);
    const char* text = "U  E      1";
    for (int i = 0; i < LineLength; ++i) l.ch[i] = static_cast<uint8_t>(text[i]);
  }
}

void BM_IdlePass(benchmark::State& state) {
  FreshEditor();
  for (auto _ : state) benchmark::DoNotOptimize(MainLoopPass());
}
BENCHMARK(BM_IdlePass);

// Enter on line 1 of a full store moves 4000 lines and redraws the window.
void BM_EnterOnFullStore(benchmark::State& state) {
  FreshEditor();
  FillStore();
  for (auto _ : state) {
    PlatScriptKey(13, 0);
    MainLoopPass();
    PlatScriptKey(8, 0);  // Backspace at column 0 takes the line away again
    MainLoopPass();
  }
}
BENCHMARK(BM_EnterOnFullStore);

void BM_TypeCharacter(benchmark::State& state) {
  FreshEditor();
  for (auto _ : state) {
    PlatScriptKey('U', 0);
    MainLoopPass();
    PlatScriptKey(0, 71);  // Home
    MainLoopPass();
  }
}
BENCHMARK(BM_TypeCharacter);

struct TempDir {
  std::filesystem::path dir;
  TempDir() {
    char tmpl[] = "/tmp/kx_bench_XXXXXX";
    dir = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(dir); }
  // The program file the benchmarks save and load, as the file functions
  // take its name.
  Text ProgramFile() const {
    Text name;
    for (char c : (dir / "BENCH.KVX").string()) name.Append(static_cast<uint8_t>(c));
    return name;
  }
};

void BM_SaveFullStore(benchmark::State& state) {
  TempDir t;
  FreshEditor();
  FillStore();
  Text name = t.ProgramFile();
  for (auto _ : state) benchmark::DoNotOptimize(SaveProgramFile(name));
}
BENCHMARK(BM_SaveFullStore)->Unit(benchmark::kMicrosecond);

void BM_LoadFullStore(benchmark::State& state) {
  TempDir t;
  FreshEditor();
  FillStore();
  Text name = t.ProgramFile();
  SaveProgramFile(name);
  for (auto _ : state) benchmark::DoNotOptimize(LoadProgramFile(name));
}
BENCHMARK(BM_LoadFullStore)->Unit(benchmark::kMicrosecond);
}  // namespace
