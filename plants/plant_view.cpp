/*
 * Each show paints the whole picture into next, compares it with shown, the copy of what was last
 * written, and sends only the differences to the screen. That copy knows nothing of other writers,
 * so PlantViewForget must follow whatever else draws over the block.
 */
#include "plants/plant_view.h"

#include "ui/input.h"
#include "ui/screen.h"

namespace {
PlantPicture shown;
bool shownValid = false;
PlantPicture next;

constexpr uint8_t LegendAttr = 0x1E;  // yellow on blue
constexpr uint8_t BlueBlank = 17;     // the run screen's background
}  // namespace

void PlantViewForget() { shownValid = false; }

void PlantViewShow(const PlantKind& plant) {
  uint8_t f = plant.fault();
  Text fault;
  // A code beyond the table shows no fault, which keeps the index inside faultTexts.
  if (f >= 1 && f <= PlantFaultTexts) {
    fault = "Störung: "_cp;
    fault.Append(plant.faultTexts[f - 1]);
  }
  PictureFrame(next, plant.name, fault);
  plant.paint(next);
  bool hidden = false;
  for (int r = 0; r < PictureRows; ++r)
    for (int c = 0; c < PictureCols; ++c) {
      const PictureCell& n = next.cell[r][c];
      PictureCell& s = shown.cell[r][c];
      if (shownValid && n.ch == s.ch && n.attr == s.attr) continue;
      // Hidden before the first write only, so an unchanged picture leaves the mouse alone.
      if (!hidden) {
        MouseHide();
        hidden = true;
      }
      ScrPutCellAt(static_cast<uint8_t>(PictureLeft + c), static_cast<uint8_t>(PictureTop + r), n.ch, n.attr,
                   0, 1);
      s = n;
    }
  shownValid = true;
  if (hidden) MouseShow();
}

void PlantViewLegend(const PlantKind& plant) {
  MouseHide();
  PlantViewClearLegend();
  for (int i = 0; i < plant.legend.len && LegendColumn + i <= 76; ++i)
    ScrPutCellAt(static_cast<uint8_t>(LegendColumn + i), LegendRow, plant.legend.ch[i], LegendAttr, 0, 1);
  MouseShow();
}

void PlantViewClearLegend() {
  MouseHide();
  ScrPutCellAt(1, LegendRow, ' ', BlueBlank, 0, 77);
  MouseShow();
}

bool PlantViewOnHandSpot(const PlantKind& plant, uint16_t x, uint16_t y) {
  if (plant.hand == nullptr) return false;
  // Cells are 8 pixels wide and high; the extra 1 is the frame. Pixel (128, 128) gives row 6,
  // column 10.
  int row = y / 8 - PictureTop - 1;
  int col = x / 8 - PictureLeft - 1;
  return row == plant.handSpot.row && col >= plant.handSpot.from && col <= plant.handSpot.to;
}
