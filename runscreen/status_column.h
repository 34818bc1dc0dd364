// The status column: right of the timer panel (rows 9..17, columns 40..70)
// a framed list of eight program lines, each with its number, its text as
// the checker left it, its result of logic operation ("VKE") and, for
// loads, transfers and arithmetic, ACCU 1 as the line left them. While the
// program runs it shows the last completed scan, redrawn at most once per
// clock tick; held, it shows the values as they stand and marks the line
// that executes next.
#pragma once
#include <cstdint>

#include "controller/decode.h"
#include "core/store.h"

inline constexpr uint8_t StatusTop = 9;  // the title row; the lines are rows 10..17
inline constexpr uint8_t StatusLeft = 40;
inline constexpr uint8_t StatusRight = 70;
inline constexpr int StatusLines = 8;
inline constexpr uint8_t StatusAttribute = 31;      // white on blue, as the timer panel
inline constexpr uint8_t StatusMarkAttribute = 30;  // the line that executes next: yellow on blue
inline constexpr uint8_t StatusMarkCharacter = 16;  // a right-pointing triangle
inline constexpr uint8_t NoValue = 0xFF;

extern bool StatusShown;
// The first line shown (1 .. the scan's last line).
extern int StatusFirst;
// What each line left when it last ran while the column was shown:
// its result (0/1, NoValue when it has none or has not run since) and ACCU 1,
// and the scan it ran in. Only the lines shown are noted while the program
// runs (every line while it is stepped or forced); a value older than the
// last completed scan is not shown.
extern uint8_t SeenResult[MaxLines + 1];
extern uint16_t SeenAccu[MaxLines + 1];
extern uint32_t SeenInScan[MaxLines + 1];
// Scans completed while the column was shown.
extern uint32_t ScansSeen;

// Where a line's result is read: the entry it hands on to the next line
// (bit logic, ")" and the comparisons, NO), its own entry pair, on which
// it acts (assignments, set and reset, loads, transfers, timers,
// counters, "U(", "O("), or nowhere ("PE", a line no handler serves).
enum class ResultSource : uint8_t { None, HandedOn, ActedOn };
ResultSource ResultSourceOf(const DecodedLine& d);
// Loads, transfers and arithmetic show ACCU 1.
bool ShowsAccu(const DecodedLine& d);

// A run starts without the column; after BeginRun, which decodes the lines.
void ResetStatusColumn();
// The last line of a scan: the "PE" line (or line 4000).
int ScanLastLine();
// F5: show (frame and rows, markLine marked when not 0) or take away.
void ToggleStatusColumn(int markLine);
// After line n has run (while shown).
void NoteLineResult(int n);
// Line n's values are from the last completed scan or the one running.
bool ShowsValues(int n);
// Line n is among the eight shown.
bool LineShown(int n);
// A scan has ended (while shown).
void NoteScanEnd();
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
