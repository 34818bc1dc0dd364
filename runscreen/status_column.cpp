/*
 * Shows a window of program lines with the values they left, and keeps the runtime noting values
 * for the lines in that window. StatusFirst is the shared state: opening, scrolling and following
 * a held line change or clamp it, then pass it to RuntimeWatchLines. DrawStatusRows paints from
 * the notes and stores the clock, which RefreshStatusColumnAtScanEnd compares to skip a redraw
 * within the same tick.
 */
#include "runscreen/status_column.h"

#include "controller/controller_clock.h"
#include "core/process_image.h"
#include "runtime/commands.h"
#include "ui/keys.h"
#include "ui/input.h"
#include "ui/screen.h"
#include "platform/text.h"

StatusColumnState StatusColumn;
bool& StatusShown = StatusColumn.shown;
int& StatusFirst = StatusColumn.first;

namespace {
constexpr uint8_t RunScreenInside = 68;  // the red area the column stands on
// The title row between the corners, over the columns of the rows below:
// number, line text, result, value (ACCU 1, ACCU 2, a constant or the
// operand's own value).
constexpr char Title[] = "\xCD\xCD\xCDNr\xCD" "Anweisung\xCD\xCD\xCDVKE\xCD" "Wert\xCD\xCD\xCD";
constexpr int NumberColumn = 42;  // 4 digits
constexpr int TextColumn = 47;    // 11 characters
constexpr int ResultColumn = 60;
constexpr int ValueColumn = 63;   // 5 digits
constexpr int TimerOutColumn = 69;  // a timer's output beside its ticks


void Put(int col, int row, uint8_t ch, uint8_t attr) {
  ScrPutCellAt(static_cast<uint8_t>(col), static_cast<uint8_t>(row), ch, attr, 0, 1);
}

void PutText(int col, int row, const Text& t, uint8_t attr) {
  for (int i = 1; i <= t.len; ++i) Put(col + i - 1, row, t.At(i), attr);
}

int LastFirst() {
  // With 20 lines the last window starts at 13 and shows 13 to 20; with 5 lines the result is -2,
  // so it starts at 1 and three rows stay blank.
  int last = ScanLastLine() - StatusLines + 1;
  return last < 1 ? 1 : last;
}

void ClampFirst() {
  if (StatusFirst > LastFirst()) StatusFirst = LastFirst();
  // Catches a page up near the top: from 3 the scroll gives -5, which becomes 1.
  if (StatusFirst < 1) StatusFirst = 1;
}

void DrawRow(int i, int markLine) {
  int row = StatusTop + 1 + i;
  int n = StatusFirst + i;
  bool marked = n == markLine;
  uint8_t attr = marked ? StatusMarkAttribute : StatusAttribute;
  Put(StatusLeft, row, 186, StatusAttribute);
  Put(StatusRight, row, 186, StatusAttribute);
  // Blanks the row between the borders first, so nothing of a longer text or an old mark remains,
  // also on rows past the last line.
  ScrPutCellAt(StatusLeft + 1, static_cast<uint8_t>(row), ' ', attr, 0, StatusRight - StatusLeft - 1);
  if (n > ScanLastLine()) return;
  if (marked) Put(StatusLeft + 1, row, StatusMarkCharacter, attr);
  PutText(NumberColumn, row, NumberText(n, 4), attr);
  PutText(TextColumn, row, StoreLine(static_cast<LineNumber>(n)).AsText(), attr);
  if (!ShowsValues(n)) return;
  Put(ResultColumn, row, static_cast<uint8_t>('0' + Notes.result[n]), attr);
  ValueShown shown = ValueShownOf(StoreLine(static_cast<LineNumber>(n)), Decoded[n]);
  if (shown == ValueShown::None) return;
  PutText(ValueColumn, row, NumberText(Notes.value[n], 5), attr);
  if (shown == ValueShown::Timer) Put(TimerOutColumn, row, static_cast<uint8_t>('0' + Notes.timerOut[n]), attr);
}

// The title's 29 characters exactly fill columns 41 to 69 between the corners; a longer one would
// run over the right corner.
void DrawFrame() {
  Put(StatusLeft, StatusTop, 201, StatusAttribute);
  for (int i = 0; Title[i] != 0; ++i)
    Put(StatusLeft + 1 + i, StatusTop, static_cast<uint8_t>(Title[i]), StatusAttribute);
  Put(StatusRight, StatusTop, 187, StatusAttribute);
}
}  // namespace

void ResetStatusColumn() {
  StatusColumn = {};
}

void ToggleStatusColumn(int markLine) {
  MouseHide();
  if (StatusShown) {
    // Back to the bare run screen: the red area as it was drawn.
    ScrFillBox(StatusLeft, StatusTop, StatusRight, StatusTop + StatusLines, RunScreenInside);
    StatusShown = false;
    RuntimeWatchLines(0, 0);
  } else {
    // Set before the drawing below, because DrawStatusRows returns at once while the column is not
    // shown.
    StatusShown = true;
    ClampFirst();
    // Values are noted from now on; until a line runs it shows none.
    RuntimeWatchLines(StatusFirst, StatusLines);
    DrawFrame();
    DrawStatusRows(markLine);
  }
  MouseShow();
}

void DrawStatusRows(int markLine) {
  if (!StatusShown) return;
  MouseHide();
  for (int i = 0; i < StatusLines; ++i) DrawRow(i, markLine);
  MouseShow();
  StatusColumn.drawnAt = ControllerTicks;
}

void RefreshStatusColumnAtScanEnd() {
  if (!StatusShown || ControllerTicks == StatusColumn.drawnAt) return;
  DrawStatusRows(0);
}

bool ScrollStatusColumn(uint8_t scan, int markLine) {
  if (scan == ScanPgUp)
    StatusFirst -= StatusLines;
  else if (scan == ScanPgDn)
    StatusFirst += StatusLines;
  else if (scan == ScanHome)
    StatusFirst = 1;
  else
    return false;
  // Clamped before the runtime hears of it, so the noted lines are the drawn ones. StatusShown is
  // not tested here; WatchKey passes scroll keys on only while the column is shown.
  ClampFirst();
  RuntimeWatchLines(StatusFirst, StatusLines);
  DrawStatusRows(markLine);
  return true;
}

void KeepLineInView(int n) {
  if (n < StatusFirst) StatusFirst = n;
  if (n >= StatusFirst + StatusLines) StatusFirst = n - StatusLines + 1;
  ClampFirst();
  if (StatusShown) RuntimeWatchLines(StatusFirst, StatusLines);
}
