#include "runscreen/coupler_line.h"

#include <string>

#include "couplers/coupler_links.h"
#include "platform/cp437.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace {
constexpr uint8_t LineRow = 3;
constexpr uint8_t LineColumn = 2;
constexpr uint8_t LineAttribute = 31;  // as the frame: white on blue
constexpr int LineWidth = 76 - LineColumn + 1;

struct CouplerLineState {
  uint32_t changesShown = 0;
  std::string shown;
};
CouplerLineState Line;

std::string LineText() {
  std::string text;
  for (int i = 0; i < CouplerMap().deviceCount; ++i) text += (i ? "   " : "") + CouplerStatusText(i);
  return text;
}

void Draw(const std::string& utf8) {
  uint8_t cells[LineWidth * 4];
  size_t n = Utf8ToCp437Lossy(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), cells, sizeof cells);
  MouseHide();
  for (int i = 0; i < LineWidth; ++i)
    ScrPutCellAt(static_cast<uint8_t>(LineColumn + i), LineRow, i < static_cast<int>(n) ? cells[i] : ' ',
                 LineAttribute, 0, 1);
  MouseShow();
  Line.shown = utf8;
}

bool AnyDown() {
  for (int i = 0; i < CouplerMap().deviceCount; ++i)
    if (CouplerDeviceStatus(i).state == CouplerState::Unreachable) return true;
  return false;
}
}  // namespace

void DrawCouplerLine() {
  if (!CouplersConfigured()) return;
  Line = {};
  Line.changesShown = CouplerChangeCount();
  Draw(LineText());
}

void RefreshCouplerLine() {
  if (!CouplersConfigured()) return;
  uint32_t changes = CouplerChangeCount();
  // While a device does not answer, its count of seconds moves: the text
  // is composed at every frame then, so that no second is skipped.
  if (changes == Line.changesShown && !AnyDown()) return;
  Line.changesShown = changes;
  std::string text = LineText();
  if (text != Line.shown) Draw(text);
}
