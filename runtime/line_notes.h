// The notes the status column shows: what each program line left when it
// last ran while lines were watched, its result of logic operation and
// ACCU 1, and the scan it ran in. Only the lines watched are noted while
// the program runs (every line while it runs step by step or forced).
#pragma once
#include <cstdint>

#include "controller/decode.h"
#include "core/store.h"

inline constexpr uint8_t NoValue = 0xFF;

struct LineNotes {
  // Lines are noted at all (the status column is shown).
  bool watching = false;
  // The lines watched: first .. first + count - 1.
  int first = 1;
  int count = 0;
  // The program's last line of a scan ("PE", or line 4000), found once per
  // run: the program cannot change while it runs.
  int scanLast = 1;
  // Scans completed while watching.
  uint32_t scansSeen = 0;
  // Per line: its result (0/1, NoValue when it has none or has not run
  // since watching began) and ACCU 1, and the scan it ran in.
  uint8_t result[MaxLines + 1] = {};
  uint16_t accu[MaxLines + 1] = {};
  // The value column: what ValueShownOf names, and a timer's output.
  uint16_t value[MaxLines + 1] = {};
  uint8_t timerOut[MaxLines + 1] = {};
  uint32_t inScan[MaxLines + 1] = {};
};
extern LineNotes Notes;

// Where a line's result is read: the entry it hands on to the next line
// (bit logic, ")" and the comparisons, NO), its own entry pair, on which
// it acts (assignments, set and reset, loads, transfers, timers,
// counters, "U(", "O("), or nowhere ("PE", a line no handler serves).
enum class ResultSource : uint8_t { None, HandedOn, ActedOn };
ResultSource ResultSourceOf(const DecodedLine& d);
// Loads, transfers and arithmetic show ACCU 1.
bool ShowsAccu(const DecodedLine& d);

// What the status column's value column shows for a line, as the line
// left it: ACCU 1 for loads, transfers and arithmetic; ACCU 2 for the
// comparisons; the constant as the controller takes it for L KT and L KZ
// (which leave the accumulators alone); otherwise the operand's own value:
// an input, output or flag 0 or 1, a timer's ticks left and its output, a
// counter's count.
enum class ValueShown : uint8_t { None, Accu1, Accu2, Constant, Element, Timer, Counter };
ValueShown ValueShownOf(const ProgramLine& line, const DecodedLine& d);

// The last line of a scan: the "PE" line (or line 4000).
inline int ScanLastLine() { return Notes.scanLast; }
// Line n's values are from the last completed scan or the one running.
bool ShowsValues(int n);
// Line n is among the lines watched.
inline bool LineWatched(int n) { return n >= Notes.first && n < Notes.first + Notes.count; }
// After line n has run (while watching).
void NoteLineResult(int n);
