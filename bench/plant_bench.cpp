// One scan's work of each plant: the model stepped by one tick and its
// picture painted and compared with what the screen shows (headless, on
// the in-memory screen), and the look whether it rests.
#include <benchmark/benchmark.h>

#include <string>

#include "core/process_image.h"
#include "plants/plant.h"
#include "plants/plant_view.h"
#include "platform/platform.h"

namespace {
void PlantScanAndPicture(benchmark::State& state) {
  PlatStartHeadless();
  const PlantKind& p = *PlantTable[state.range(0)];
  p.reset();
  PlantViewForget();
  uint32_t tick = 0;
  for (auto _ : state) {
    // Outputs that keep each model moving: on for a while, then off.
    uint8_t on = (tick++ / 64) % 2;
    ProcessImage.Output[1] = on;
    ProcessImage.Output[2] = static_cast<uint8_t>(1 - on);
    p.step(1);
    PlantViewShow(p);
  }
  state.SetLabel(std::string(reinterpret_cast<const char*>(p.name.ch), p.name.len));
}
BENCHMARK(PlantScanAndPicture)->DenseRange(0, 3);

// What every scan with a plant adds for a settled run to know whether it
// may sleep: one tick tried on the model and taken back.
void PlantAtRest(benchmark::State& state) {
  PlatStartHeadless();
  const PlantKind& p = *PlantTable[state.range(0)];
  p.reset();
  ProcessImage.Output[1] = 1;
  ProcessImage.Output[2] = 0;
  p.step(20);
  for (auto _ : state) benchmark::DoNotOptimize(p.atRest());
  state.SetLabel(std::string(reinterpret_cast<const char*>(p.name.ch), p.name.len));
}
BENCHMARK(PlantAtRest)->DenseRange(0, 3);
}  // namespace
