#include "runtime/plant_run.h"

#include "controller/controller_clock.h"
#include "core/process_image.h"
#include "plants/plant.h"

uint8_t ShownPlant = 0;
bool PlantPictureStale = false;

namespace {
// After a pause of the controller's clock longer than this (a suspended
// terminal), the plant does not race through the missed time in one scan.
constexpr uint32_t MostTicksPerScan = 182;

uint32_t lastTicks = 0;
// The sensor inputs as the plant last wrote them (index n: E n).
uint8_t sensed[IoCount + 1];
bool clockSeen = false;

// A fresh machine whose time starts at the next scan.
void Fresh(const PlantKind& p) {
  p.reset();
  clockSeen = false;
  PlantPictureStale = true;
}

// A plant taken away leaves its sensor inputs at 0, as a machine that is
// unplugged does.
void Unplug(const PlantKind& p) {
  for (int n = 1; n <= IoCount; ++n)
    if ((p.sensors & (1u << n)) != 0) ProcessImage.Input[n] = 0;
}
}  // namespace

const PlantKind* ConnectedPlant() {
  if (ShownPlant < 1 || ShownPlant > PlantCount) return nullptr;
  return PlantTable[ShownPlant - 1];
}

void PlantFresh() {
  if (const PlantKind* p = ConnectedPlant()) Fresh(*p);
}

void PlantScan() {
  const PlantKind* p = ConnectedPlant();
  if (p == nullptr) return;
  uint32_t ticks = 0;
  if (clockSeen) ticks = ControllerTicks - lastTicks;
  if (ticks > MostTicksPerScan) ticks = MostTicksPerScan;
  lastTicks = ControllerTicks;
  clockSeen = true;
  p->step(ticks);
  for (int n = 1; n <= IoCount; ++n) sensed[n] = ProcessImage.Input[n];
  PlantPictureStale = true;
}

void PlantHoldSensors() {
  const PlantKind* p = ConnectedPlant();
  if (p == nullptr || !clockSeen) return;
  for (int n = 1; n <= IoCount; ++n)
    if ((p->sensors & (1u << n)) != 0) ProcessImage.Input[n] = sensed[n];
}

void PlantSwitchTo(uint8_t shown) {
  if (const PlantKind* old = ConnectedPlant()) Unplug(*old);
  ShownPlant = shown;
  PlantFresh();
}

void PlantConnect(int index) {
  ShownPlant = static_cast<uint8_t>(index >= 0 && index < PlantCount ? index + 1 : 0);
  PlantFresh();
}

uint8_t PlantFault() {
  const PlantKind* p = ConnectedPlant();
  return p == nullptr ? 0 : p->fault();
}
