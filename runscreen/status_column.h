// The status column: right of the timer panel (rows 9..17, columns 40..70)
// a framed list of eight program lines, each with its number, its text as
// the checker left it, its result of logic operation ("VKE") and its value
// (runtime/line_notes.h: ValueShownOf) as the line left them. While the
// program runs it shows the last completed scan, redrawn at most once per
// clock tick; held, it shows the values as they stand and marks the line
// that executes next.
#pragma once
#include <cstdint>

#include "runtime/line_notes.h"

inline constexpr uint8_t StatusTop = 9;  // the title row; the lines are rows 10..17
inline constexpr uint8_t StatusLeft = 40;
inline constexpr uint8_t StatusRight = 70;
inline constexpr int StatusLines = 8;
inline constexpr uint8_t StatusAttribute = 31;      // white on blue, as the timer panel
inline constexpr uint8_t StatusMarkAttribute = 30;  // the line that executes next: yellow on blue
inline constexpr uint8_t StatusMarkCharacter = 16;  // a right-pointing triangle

// The column's state: one struct, a run starts from {} (no column).
// StatusShown and StatusFirst name its first fields.
struct StatusColumnState {
  bool shown = false;
  // The first line shown (1 .. the scan's last line).
  int first = 1;
  // The controller's clock when the rows were last drawn.
  uint32_t drawnAt = 0;
};
extern StatusColumnState StatusColumn;
extern bool& StatusShown;
extern int& StatusFirst;

// A run starts without the column.
void ResetStatusColumn();
// F5: show (frame and rows, markLine marked when not 0) or take away.
void ToggleStatusColumn(int markLine);
// The eight rows; markLine 0 marks none.
void DrawStatusRows(int markLine);
// At the end of a scan while running: the rows again when the clock has
// moved since they were last drawn.
void RefreshStatusColumnAtScanEnd();
// PgUp (73), PgDn (81) or Home (71): scroll by a page or to line 1; true
// when the key was one of them.
bool ScrollStatusColumn(uint8_t scan, int markLine);
// Scrolls so that line n is among the eight shown.
void KeepLineInView(int n);
