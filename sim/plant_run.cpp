#include "sim/plant_run.h"

#include "core/globals.h"
#include "core/process_image.h"
#include "plants/plant.h"
#include "plants/plant_view.h"
#include "sim/controller_clock.h"
#include "sim/run_screen.h"
#include "sim/timer_panel.h"
#include "ui/input.h"
#include "ui/screen.h"

uint8_t ShownPlant = 0;

namespace {
constexpr uint8_t ScanF3 = 61;
constexpr uint8_t ScanF4 = 62;
constexpr uint8_t ScanUp = 72;
constexpr uint8_t ScanDown = 80;
// After a pause of the controller's clock longer than this (a suspended
// terminal), the plant does not race through the missed time in one scan.
constexpr uint32_t MostTicksPerScan = 182;

uint32_t lastTicks = 0;
// The sensor inputs as the plant last wrote them (index n: E n).
uint8_t sensed[IoCount + 1];
bool clockSeen = false;
bool pictureStale = false;
uint8_t handWasDown = 0;

const PlantKind* Connected() {
  if (ShownPlant < 1 || ShownPlant > PlantCount) return nullptr;
  return PlantTable[ShownPlant - 1];
}

// A fresh machine whose time starts at the next scan.
void Fresh(const PlantKind& p) {
  p.reset();
  clockSeen = false;
  pictureStale = true;
}

// The block back in the run screen's colours, then the panel as a run
// start draws it.
void ShowPanel() {
  MouseHide();
  ScrFillBox(PictureLeft, PictureTop, PictureLeft + PictureCols - 1, PictureTop + PictureRows - 1, 68);
  DrawTimerPanel();
  for (int m = PanelFirst; m < PanelFirst + 6; ++m)
    ShownValues[m] = {ProcessImage.TimerValue[m], ProcessImage.CounterValue[m]};
  MouseShow();
  PlantViewClearLegend();
}

void ShowPlant(const PlantKind& p) {
  PlantViewForget();
  PlantViewLegend(p);
  PlantViewShow(p);
  pictureStale = false;
}

// A sensor input's label as the image has it, whatever a key or a click
// drew there in between.
void RedrawSensorLabels(const PlantKind& p) {
  for (int n = 1; n <= IoCount; ++n) {
    if ((p.sensors & (1u << n)) == 0) continue;
    uint8_t want = ProcessImage.Input[n] == 1 ? OnAttribute : OffAttribute;
    uint8_t ch, attr;
    ScrReadCell(0, static_cast<uint8_t>(LabelColumn(n)), InputLabelRow, &ch, &attr);
    if (attr != want) ShowIoLabel(n, InputLabelRow, want);
  }
}

// A plant taken away leaves its sensor inputs at 0, as a machine that is
// unplugged does.
void Unplug(const PlantKind& p) {
  for (int n = 1; n <= IoCount; ++n)
    if ((p.sensors & (1u << n)) != 0) ProcessImage.Input[n] = 0;
}

void Cycle() {
  if (const PlantKind* old = Connected()) {
    Unplug(*old);
    RedrawSensorLabels(*old);
  }
  ShownPlant = static_cast<uint8_t>((ShownPlant + 1) % (PlantCount + 1));
  const PlantKind* p = Connected();
  if (p == nullptr) {
    ShowPanel();
    return;
  }
  Fresh(*p);
  ShowPlant(*p);
}
}  // namespace

bool PanelShown() { return Connected() == nullptr; }

void PlantsStartRun() {
  handWasDown = 0;
  const PlantKind* p = Connected();
  if (p == nullptr) return;
  Fresh(*p);
  ShowPlant(*p);
}

void PlantScan() {
  const PlantKind* p = Connected();
  if (p == nullptr) return;
  uint32_t ticks = 0;
  if (clockSeen) ticks = ControllerTicks - lastTicks;
  if (ticks > MostTicksPerScan) ticks = MostTicksPerScan;
  lastTicks = ControllerTicks;
  clockSeen = true;
  p->step(ticks);
  for (int n = 1; n <= IoCount; ++n) sensed[n] = ProcessImage.Input[n];
  pictureStale = true;
}

void PlantHoldSensors() {
  const PlantKind* p = Connected();
  if (p == nullptr || !clockSeen) return;
  for (int n = 1; n <= IoCount; ++n)
    if ((p->sensors & (1u << n)) != 0) ProcessImage.Input[n] = sensed[n];
}

bool PlantKey(uint8_t k) {
  if (k != 0 || KbdPending == 0) return false;
  uint8_t s = KbdPendingScan;
  const PlantKind* p = Connected();
  if (s == ScanF4) {
    KbdRead();
    Cycle();
    return true;
  }
  if (p == nullptr) return false;
  if (s == ScanF3) {
    KbdRead();
    if (p->hand != nullptr) p->hand();
    pictureStale = true;
    return true;
  }
  if (s == ScanUp || s == ScanDown) {
    KbdRead();
    return true;
  }
  return false;
}

void PlantRedraw(bool frame) {
  const PlantKind* p = Connected();
  if (p == nullptr) return;
  if (MouseL == 1 && handWasDown == 0 && PlantViewOnHandSpot(*p, MouseX, MouseY)) {
    p->hand();
    pictureStale = true;
  }
  handWasDown = MouseL;
  if (!frame || !pictureStale) return;
  pictureStale = false;
  PlantViewShow(*p);
  RedrawSensorLabels(*p);
}

void PlantConnect(int index) {
  ShownPlant = static_cast<uint8_t>(index >= 0 && index < PlantCount ? index + 1 : 0);
  const PlantKind* p = Connected();
  if (p != nullptr) Fresh(*p);
}

uint8_t PlantFault() {
  const PlantKind* p = Connected();
  return p == nullptr ? 0 : p->fault();
}
