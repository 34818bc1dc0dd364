// Hints for learners: lines that the checker accepts but that may not do
// what they say (an O that finds no result to combine with, a load under a
// result that can be 0, a constant that wraps, an output written twice, a
// timer nobody reads), and, for a refused line, the form the learner
// probably meant. Hints never change whether a program runs; the command
// line's --check --hints and the editor's hint window show the same list.
#pragma once
#include <cstdint>

#include "core/store.h"
#include "lang/error_messages.h"
#include "platform/text.h"

inline constexpr int MaxHints = 100;

struct Hint {
  LineNumber line = 0;
  Text text;  // code page 437, one sentence or two
};

// The hints found last, in line order; what did not fit is counted.
struct HintListRecord {
  int count = 0;
  int dropped = 0;
  Hint hint[MaxHints];
};
extern HintListRecord HintList;

// Lines 1 to the first "PE" of the store, as the checker left them after a
// clean check: the list is filled afresh with their hints.
void FindProgramHints();

// A line the checker refused with error 1 or 2: the typed line (before the
// check rewrote it) and whether a "PE" line follows it. True with the hint
// when the refusal has a likely cause: a blank line where "PE" is missing,
// a blank too many or too few around the operand.
bool RefusedLineHint(const ProgramLine& typed, ErrorCode code, bool programEndFollows, Text* hint);

// Adds one hint in line order (after the hints of the same line).
void AddHint(LineNumber line, const Text& text);
