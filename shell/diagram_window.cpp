#include "shell/diagram_window.h"

#include "core/store.h"
#include "diagram/network.h"
#include "diagram/network_window.h"
#include "lang/check_line.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace {
constexpr NetworkWindowLook Look = {14, 2, 79, 22, 112, 112, 112};

// Every member has its value given, so that the record stands ready in the
// program image: a start neither runs an initialiser over its 50 kB nor
// touches a page of it until the window opens.
struct EditorDiagramRecord {
  uint8_t view = 0;  // 0 closed, 1 ladder, 2 function blocks
  ScreenCell under[Look.bottom - Look.top + 1][Look.right - Look.left + 1] = {};
  // The program as "Ausführen" would read it: each line rewritten by the
  // checker, in a copy, so the store stays as the learner typed it.
  ProgramLine checked[MaxLines + 1];
  int copied = 0;     // lines 1..copied of the copy may be non-blank
  int shownLine = 0;  // the cursor line of the last painting
};
EditorDiagramRecord W;

void SaveUnder() {
  for (int r = Look.top; r <= Look.bottom; ++r)
    for (int c = Look.left; c <= Look.right; ++c) {
      ScreenCell& cell = W.under[r - Look.top][c - Look.left];
      ScrReadCell(0, static_cast<uint8_t>(c), static_cast<uint8_t>(r), &cell.ch, &cell.attr);
    }
}

void RestoreUnder() {
  for (int r = Look.top; r <= Look.bottom; ++r)
    for (int c = Look.left; c <= Look.right; ++c) {
      const ScreenCell& cell = W.under[r - Look.top][c - Look.left];
      ScrPutCellAt(static_cast<uint8_t>(c), static_cast<uint8_t>(r), cell.ch, cell.attr, 0, 1);
    }
}

void CopyChecked() {
  int last = LastUsedLine();
  for (int n = 1; n <= last; ++n) {
    W.checked[n] = StoreLine(static_cast<LineNumber>(n));
    CheckLine(W.checked[n]);
  }
  for (int n = last + 1; n <= W.copied; ++n) W.checked[n].Clear();
  W.copied = last;
}

void Paint() {
  W.shownLine = EditorState.CurLine;
  CopyChecked();
  SplitNetworksOf(W.checked);
  uint8_t col, row;
  ScrGetCursor(0, &col, &row);
  MouseHide();
  PaintNetworkWindow(Look, NetworkOfLine(EditorState.CurLine), W.view == 1 ? DiagramView::Ladder : DiagramView::Blocks,
                     false);
  MouseShow();
  ScrSetCursor(0, row, col);
}
}  // namespace

bool DiagramWindowOpen() { return W.view != 0; }

void DiagramWindowKey() {
  if (W.view == 0) {
    SaveUnder();
    W.view = 1;
  } else if (W.view == 1) {
    W.view = 2;
  } else {
    DiagramWindowClose();
    return;
  }
  Paint();
}

void DiagramWindowFollow() {
  if (W.view != 0) Paint();
}

void DiagramWindowTrackCursor() {
  if (W.view != 0 && W.shownLine != EditorState.CurLine) Paint();
}

void DiagramWindowClose() {
  if (W.view == 0) return;
  uint8_t col, row;
  ScrGetCursor(0, &col, &row);
  MouseHide();
  RestoreUnder();
  MouseShow();
  ScrSetCursor(0, row, col);
  W.view = 0;
}
