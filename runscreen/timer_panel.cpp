/*
 * Draws six consecutive timer and counter pairs starting at PanelFirst, and redraws them when a
 * value changes or the user scrolls. RefreshTimerPanel compares the process image with ShownValues
 * and, on a difference, draws all six rows and stores what it drew. DrawTimerPanel paints the box
 * and shadow first, since the rows are written inside them.
 */
#include "core/globals.h"
#include "core/process_image.h"
#include "runscreen/timer_panel.h"
#include "ui/keys.h"
#include "ui/input.h"
#include "ui/screen.h"

TimerPanelState TimerPanel;
uint8_t& PanelFirst = TimerPanel.first;
ShownPair (&ShownValues)[TimerCount + 1] = TimerPanel.shown;

namespace {
constexpr uint8_t PanelAttribute = 31;

// Mouse positions count 8 to a cell, so these bounds are columns 6 to 37 and rows 9 to 16, the
// panel's frame without its shadow.
bool PointerOverPanel() { return MouseX >= 48 && MouseX <= 296 && MouseY >= 72 && MouseY <= 128; }

void DrawRow(int i) {
  int m = PanelFirst + i;
  if (m < 1 || m > TimerCount) return;
  Text row = " T "_cp;
  row.Append(NumberText(m, 2));
  row.Append(" = "_cp);
  row.Append(NumberText(ProcessImage.TimerValue[m], 5));
  row.Append("    Z "_cp);
  row.Append(NumberText(m, 2));
  row.Append(" = "_cp);
  row.Append(NumberText(ProcessImage.CounterValue[m], 5));
  row.Append(" \r\n"_cp);
  ScrSetCursor(0, static_cast<uint8_t>(10 + i), 7);
  ScrWriteConsole(row);
}
}  // namespace

void DrawTimerPanelRows() {
  for (int i = 0; i < 6; ++i) DrawRow(i);
}

void DrawTimerPanel() {
  ScrFillBox(6, 9, 37, 16, PanelAttribute);
  ScrDoubleFrame(6, 9, 37, 16, PanelAttribute);
  ScrSetCursor(0, 17, 8);
  ScrPutCell(' ', PanelAttribute, 32);
  for (uint8_t row = 10; row <= 16; ++row) {
    ScrSetCursor(0, row, 38);
    ScrPutCell(' ', PanelAttribute, 2);
  }
  ScrShadowRow(8, 17, 39);
  ScrShadowBox(38, 10, 39, 16);
  DrawTimerPanelRows();
}

void RefreshTimerPanel() {
  bool changed = false;
  // A first number above 59 would take the six rows past 64, the end of both arrays.
  if (PanelFirst < 1 || PanelFirst > TimerCount - 5) PanelFirst = 1;
  for (int m = PanelFirst; m < PanelFirst + 6; ++m)
    if (ShownValues[m].timer != ProcessImage.TimerValue[m] ||
        ShownValues[m].counter != ProcessImage.CounterValue[m]) {
      changed = true;
      break;
    }
  if (!changed) return;
  bool hidden = PointerOverPanel();
  if (hidden) MouseHide();
  DrawTimerPanelRows();
  for (int m = PanelFirst; m < PanelFirst + 6; ++m)
    ShownValues[m] = {ProcessImage.TimerValue[m], ProcessImage.CounterValue[m]};
  if (hidden) MouseShow();
}

bool ScrollTimerPanel(uint8_t scan) {
  // At 59 the panel shows 59 to 64 and Down is refused. A refused key returns false before the
  // mouse is hidden or a row drawn.
  if (scan == ScanDown && PanelFirst < 59) {
    MouseHide();
    ++PanelFirst;
  } else if (scan == ScanUp && PanelFirst > 1) {
    MouseHide();
    --PanelFirst;
  } else {
    return false;
  }
  DrawTimerPanelRows();
  MouseShow();
  return true;
}
