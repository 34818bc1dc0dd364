// One line through the checker: the rewriting into the canonical layout and
// the checks, without the screen. CheckProgram walks the program with it.
#pragma once
#include <cstdint>

#include "core/store.h"
#include "lang/error_messages.h"

struct LineVerdict {
  ErrorCode code = 0;              // 0 when the line passed
  const Text* message = nullptr;   // the box's text when it did not
  int8_t bracket = 0;              // +1 for "U(" and "O(", -1 for ")"
  bool programEnd = false;         // the "PE" line: nothing after it is looked at
};

// Rewrites the line in place as far as the checks get: a line that fails
// keeps the rewriting done before the failing check.
LineVerdict CheckLine(ProgramLine& line);

struct ProgramVerdict {
  ErrorCode code = 0;             // 0 when the program passed
  const Text* message = nullptr;
  LineNumber line = 0;            // the line the box names
};

// A walk through lines 1 to LastLine that the run command ends at its first
// finding and the command line's check carries on to the last one. Each
// line is rewritten and checked as "Ausführen" does it.
struct CheckWalk {
  LineNumber next = 1;        // the line examined next
  LineNumber last = 0;        // LastLine, kept inside the store
  int16_t bracketDepth = 0;   // "U(" and "O(" lines less ")" lines so far
  bool finished = false;      // "PE" or the end of the lines was reached
};

CheckWalk BeginCheckWalk();
// Walks on to the next finding and returns it; code 0 once the walk is
// through. A line in error still counts as the bracket it begins with, so
// that one faulty bracket line does not bring an imbalance at "PE" too.
ProgramVerdict NextFinding(CheckWalk& walk);

// The walk of CheckProgram without the screen: lines 1 to LastLine are
// rewritten up to "PE" or the first error, which is returned.
ProgramVerdict CheckLines();
