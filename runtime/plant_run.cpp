#include "runtime/plant_run.h"

#include "core/process_image.h"
#include "core/globals.h"
#include "plants/plant.h"
#include "runtime/attachment.h"
#include "runtime/run_view.h"

PlantRunState PlantRun;
uint8_t& ShownPlant = PlantRun.shown;

namespace {
// After a pause of the controller's clock longer than this (a suspended
// terminal), the plant does not race through the missed time in one scan.
constexpr uint32_t MostTicksPerScan = 182;


// A fresh machine whose time starts at the next scan.
void Fresh(const PlantKind& p) {
  p.reset();
  PlantRun.clockSeen = false;
  PlantRun.touched = true;
}

// A plant taken away leaves its sensor inputs at 0, as a machine that is
// unplugged does.
void Unplug(const PlantKind& p) {
  for (int n = 1; n <= IoCount; ++n)
    if ((p.sensors & (1u << n)) != 0) ProcessImage.Input[n] = 0;
}
}  // namespace

void ResetPlantRun() { PlantRun = {}; }

const PlantKind* ConnectedPlant() {
  if (ShownPlant < 1 || ShownPlant > PlantCount) return nullptr;
  return PlantTable[ShownPlant - 1];
}

uint32_t PlantSensors() {
  const PlantKind* p = ConnectedPlant();
  return p == nullptr ? 0 : p->sensors;
}

void PlantFresh() {
  if (const PlantKind* p = ConnectedPlant()) Fresh(*p);
}

void PlantStep(uint32_t ticks) {
  const PlantKind* p = ConnectedPlant();
  if (p == nullptr) return;
  if (!PlantRun.clockSeen) ticks = 0;
  if (ticks > MostTicksPerScan) ticks = MostTicksPerScan;
  PlantRun.clockSeen = true;
  // Asked before the step, which then moves nothing when the machine rests.
  PlantRun.still = !PlantRun.touched && p->atRest != nullptr && p->atRest();
  PlantRun.touched = false;
  uint32_t before = 0;
  for (int n = 1; n <= IoCount; ++n)
    if (ProcessImage.Input[n] != 0) before |= 1u << n;
  p->step(ticks);
  uint32_t changed = 0;
  for (int n = 1; n <= IoCount; ++n) {
    PlantRun.sensed[n] = ProcessImage.Input[n];
    if (((before >> n) & 1u) != PlantRun.sensed[n]) changed |= 1u << n;
  }
  ViewInputsWritten(changed & p->sensors);
  ViewPlantMoved();
}

void PlantHand() {
  const PlantKind* p = ConnectedPlant();
  if (p == nullptr || p->hand == nullptr) return;
  p->hand();
  PlantRun.touched = true;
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

namespace {
// Within a scan only the port overwrites inputs; the sensors among E1..E5
// go back to what the plant wrote, so the plant stands over the port.
void AfterExchange() {
  if (PortOn != 1) return;
  const PlantKind* p = ConnectedPlant();
  if (p == nullptr || !PlantRun.clockSeen) return;
  for (int n = 1; n <= IoCount; ++n)
    if ((p->sensors & (1u << n)) != 0) ProcessImage.Input[n] = PlantRun.sensed[n];
}

// A plant that rests lets a settled run wait: its next step would change
// nothing. One that moved in the scan, or was moved by the hand or a fresh
// start, keeps the run scanning, and with it the picture following.
SettledMotion Motion() {
  if (ConnectedPlant() == nullptr) return SettledMotion::Still;
  return PlantRun.still && !PlantRun.touched ? SettledMotion::Still : SettledMotion::Moves;
}
}  // namespace

extern const Attachment PlantAttachment = {
    .name = "plant",
    .inputs = PlantSensors,
    .begin = PlantFresh,
    .beforeScan = PlantStep,
    .afterExchange = AfterExchange,
    .afterLine = nullptr,
    .afterScan = nullptr,
    .pollPoint = nullptr,
    .end = nullptr,
    .together = nullptr,
    .motion = Motion,
    .moved = nullptr,
};
