// What the File menu and its dialogs cost: a menu redraw (every arrow key),
// listing a large directory (every build of the open dialog, every change
// of directory), and one scroll step of the open dialog's list.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/input.h"
#include "platform/platform.h"
#include "shell/file_menu.h"
#include "shell/open_dialog.h"
#include "ui/screen.h"

namespace {
void BM_FileMenuArrowKey(benchmark::State& state) {
  PlatStartHeadless();
  ScrDesktop();
  MenuOpen = 0;
  OpenFileMenu();
  for (auto _ : state) FileMenuExtendedKey(80);
  MenuOpen = 0;
}
BENCHMARK(BM_FileMenuArrowKey);

// A directory of n program files and a few subdirectories.
struct BenchDir {
  explicit BenchDir(int n) {
    old = std::filesystem::current_path();
    char tmpl[] = "/tmp/kx_bench_XXXXXX";
    dir = mkdtemp(tmpl);
    for (int i = 0; i < n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "prog%05d.kvx", (i * 7919) % 100000);
      std::ofstream(dir / name) << "PE\r\n";
    }
    for (int i = 0; i < 20; ++i) std::filesystem::create_directory(dir / ("dir" + std::to_string(i)));
    std::filesystem::current_path(dir);
  }
  ~BenchDir() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path old, dir;
};

void BM_ListDirectory(benchmark::State& state) {
  BenchDir d(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DirListCurrent(&OpenListing);
    benchmark::DoNotOptimize(OpenListing.count);
  }
}
BENCHMARK(BM_ListDirectory)->Arg(30)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// One Down key that scrolls the list (14 rows redrawn), then Esc.
void BM_OpenDialogScrollStep(benchmark::State& state) {
  BenchDir d(200);
  PlatStartHeadless();
  for (auto _ : state) {
    state.PauseTiming();
    PlatScriptClear();
    for (int i = 0; i < 100; ++i) PlatScriptKey(0, 80);
    PlatScriptKey(27, 0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(OpenDialog());
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_OpenDialogScrollStep)->Unit(benchmark::kMicrosecond);
}  // namespace
