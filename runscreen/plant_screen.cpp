#include "runscreen/plant_screen.h"

#include "core/globals.h"
#include "core/process_image.h"
#include "plants/plant.h"
#include "plants/plant_view.h"
#include "runscreen/run_screen.h"
#include "runscreen/timer_panel.h"
#include "runtime/plant_run.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace {
constexpr uint8_t ScanF3 = 61;
constexpr uint8_t ScanF4 = 62;
constexpr uint8_t ScanUp = 72;
constexpr uint8_t ScanDown = 80;

uint8_t handWasDown = 0;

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
  PlantPictureStale = false;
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

void Cycle() {
  const PlantKind* old = ConnectedPlant();
  PlantSwitchTo(static_cast<uint8_t>((ShownPlant + 1) % (PlantCount + 1)));
  if (old != nullptr) RedrawSensorLabels(*old);
  const PlantKind* p = ConnectedPlant();
  if (p == nullptr) {
    ShowPanel();
    return;
  }
  ShowPlant(*p);
}
}  // namespace

bool PanelShown() { return ConnectedPlant() == nullptr; }

void PlantsStartRun() {
  handWasDown = 0;
  const PlantKind* p = ConnectedPlant();
  if (p == nullptr) return;
  PlantFresh();
  ShowPlant(*p);
}

bool PlantKey(uint8_t k) {
  if (k != 0 || KbdPending == 0) return false;
  uint8_t s = KbdPendingScan;
  const PlantKind* p = ConnectedPlant();
  if (s == ScanF4) {
    KbdRead();
    Cycle();
    return true;
  }
  if (p == nullptr) return false;
  if (s == ScanF3) {
    KbdRead();
    if (p->hand != nullptr) p->hand();
    PlantPictureStale = true;
    return true;
  }
  if (s == ScanUp || s == ScanDown) {
    KbdRead();
    return true;
  }
  return false;
}

void PlantRedraw(bool frame) {
  const PlantKind* p = ConnectedPlant();
  if (p == nullptr) return;
  if (MouseL == 1 && handWasDown == 0 && PlantViewOnHandSpot(*p, MouseX, MouseY)) {
    p->hand();
    PlantPictureStale = true;
  }
  handWasDown = MouseL;
  if (!frame || !PlantPictureStale) return;
  PlantPictureStale = false;
  PlantViewShow(*p);
  RedrawSensorLabels(*p);
}
