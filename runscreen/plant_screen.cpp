#include "runscreen/plant_screen.h"

#include "core/globals.h"
#include "core/process_image.h"
#include "plants/plant.h"
#include "plants/plant_view.h"
#include "runscreen/live_diagram.h"
#include "runscreen/modbus_run.h"
#include "runscreen/run_screen.h"
#include "runscreen/timer_panel.h"
#include "runtime/commands.h"
#include "runtime/plant_run.h"
#include "runtime/run_view.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {
// The screen's part of the plants: one struct, a run starts from {}.
struct PlantScreenState {
  // The left button at the last poll point, so that a click acts once.
  uint8_t handWasDown = 0;
};
PlantScreenState screen;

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
  DrawModbusMark();
}

void ShowPlant(const PlantKind& p) {
  PlantViewForget();
  PlantViewLegend(p);
  DrawModbusMark();
  PlantViewShow(p);
  TakeViewPlantMoved();
}

void Cycle() {
  RuntimeChoosePlant(static_cast<uint8_t>((ShownPlant + 1) % (PlantCount + 1)));
  const PlantKind* p = ConnectedPlant();
  if (p == nullptr) {
    ShowPanel();
    return;
  }
  ShowPlant(*p);
}
}  // namespace

void ResetPlantScreen() { screen = {}; }

bool PanelShown() { return ConnectedPlant() == nullptr; }

void PlantsStartRun() {
  screen = {};
  const PlantKind* p = ConnectedPlant();
  if (p == nullptr) return;
  ShowPlant(*p);
}

bool PlantKey(Key k) {
  if (!k.Extended()) return false;
  if (k.scan == ScanF4) {
    Cycle();
    return true;
  }
  if (ConnectedPlant() == nullptr) return false;
  if (k.scan == ScanF3) {
    RuntimePlantHand();
    return true;
  }
  return k.scan == ScanUp || k.scan == ScanDown;
}

void PlantRedraw(bool frame) {
  const PlantKind* p = ConnectedPlant();
  if (p == nullptr) return;
  if (MouseL == 1 && screen.handWasDown == 0 && PlantViewOnHandSpot(*p, MouseX, MouseY)) RuntimePlantHand();
  screen.handWasDown = MouseL;
  if (!frame) return;
  if (LiveDiagramShown()) {
    // Under the diagram window the picture waits, its move still noted;
    // the sensors' labels do not wait.
    uint32_t sensors = TakeViewInputs(p->sensors);
    for (int n = 1; sensors != 0 && n <= IoCount; ++n)
      if ((sensors & (1u << n)) != 0) ShowInputLabel(n);
    return;
  }
  if (!TakeViewPlantMoved()) return;
  PlantViewShow(*p);
  // The sensor inputs' labels in the same frame as the picture that
  // explains them.
  uint32_t sensors = TakeViewInputs(p->sensors);
  for (int n = 1; sensors != 0 && n <= IoCount; ++n)
    if ((sensors & (1u << n)) != 0) ShowInputLabel(n);
}
