#include "runscreen/live_diagram.h"

#include "diagram/network.h"
#include "diagram/network_window.h"
#include "runscreen/status_column.h"
#include "runtime/run_view.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace {
constexpr uint8_t Top = 9, Bottom = 18, Left = 2;
constexpr uint8_t WideRight = 77;
constexpr uint8_t BesideColumnRight = StatusLeft - 2;
// The frame in the run screen's colours; the lamp colour of an input or
// output that is on lights what conducts.
constexpr TextAttribute FrameAttribute = 79;  // white on red
constexpr TextAttribute TextAttribute_ = 71;  // light grey on red, as an element that is off
constexpr TextAttribute LitAttribute = 116;   // red on light grey, as a lamp that is on

struct LiveDiagramRecord {
  uint8_t view;  // 0 off, 1 ladder, 2 function blocks
  bool aside;    // taken off for a key that draws under it
  int network;
  uint8_t right;  // the frame's right column while shown
  uint64_t painted;  // the signature of the window as last painted
  ScreenCell under[Bottom - Top + 1][WideRight - Left + 1];
};
LiveDiagramRecord L;

uint8_t RightEdge() { return StatusShown ? BesideColumnRight : WideRight; }

void SaveUnder() {
  L.right = RightEdge();
  for (int r = Top; r <= Bottom; ++r)
    for (int c = Left; c <= L.right; ++c) {
      ScreenCell& cell = L.under[r - Top][c - Left];
      ScrReadCell(0, static_cast<uint8_t>(c), static_cast<uint8_t>(r), &cell.ch, &cell.attr);
    }
}

void RestoreUnder() {
  MouseHide();
  for (int r = Top; r <= Bottom; ++r)
    for (int c = Left; c <= L.right; ++c) {
      const ScreenCell& cell = L.under[r - Top][c - Left];
      ScrPutCellAt(static_cast<uint8_t>(c), static_cast<uint8_t>(r), cell.ch, cell.attr, 0, 1);
    }
  MouseShow();
}

NetworkWindowLook Look() { return {Left, Top, L.right, Bottom, FrameAttribute, TextAttribute_, LitAttribute}; }
DiagramView View() { return L.view == 1 ? DiagramView::Ladder : DiagramView::Blocks; }

void Paint() {
  NetworkWindowLook look = Look();
  L.painted = NetworkWindowSignature(look, L.network, View(), true);
  uint8_t col, row;
  ScrGetCursor(0, &col, &row);
  MouseHide();
  PaintNetworkWindow(look, L.network, View(), true);
  MouseShow();
  ScrSetCursor(0, row, col);
}
}  // namespace

void ResetLiveDiagram() { L.view = 0, L.aside = false, L.network = 0; }

bool LiveDiagramShown() { return L.view != 0 && !L.aside; }

void LiveDiagramKey(int markLine) {
  if (L.view == 0) {
    // The store stays as the run found it: its networks are split once.
    SplitNetworks();
    L.network = NetworkOfLine(markLine > 0 ? markLine : 1);
    SaveUnder();
    L.view = 1;
  } else if (L.view == 1) {
    L.view = 2;
  } else {
    RestoreUnder();
    L.view = 0;
    // The panel and the plant drew nothing meanwhile: what they show is
    // what they last drew, and they go on from there.
    ViewPlantMoved();
    return;
  }
  Paint();
}

void LiveDiagramTurn(uint8_t scan) {
  if (!LiveDiagramShown()) return;
  int next = L.network + (scan == 73 ? -1 : 1);
  if (next < 0 || next >= DiagramNetworks.count) return;
  L.network = next;
  Paint();
}

void LiveDiagramRedraw(bool due) {
  // Most of the time nothing the window shows has changed and no cell is
  // written.
  if (due && LiveDiagramShown() && NetworkWindowSignature(Look(), L.network, View(), true) != L.painted) Paint();
}

void LiveDiagramStepAside() {
  if (!LiveDiagramShown()) return;
  RestoreUnder();
  ViewPlantMoved();
  L.aside = true;
}

void LiveDiagramStepBack() {
  if (L.view == 0 || !L.aside) return;
  L.aside = false;
  SaveUnder();
  Paint();
}
