#include "controller/logic.h"
#include "core/process_image.h"

namespace {
ProcessImageRecord& P = ProcessImage;

// The highest slot in use, 0 for an empty stack: what searching the slots
// from 75 down for the first one in use would find.
int bracketTop = 0;
}  // namespace

void FindBracketTop() {
  bracketTop = 0;
  for (int s = BracketSlots; s >= 1; --s)
    if (P.BracketStack[s].OpenLine != 0) {
      bracketTop = s;
      break;
    }
}

void OpenBracket(int n, uint16_t kind) {
  // "O(" always starts its group with 1, "U(" only under a 1.
  if (kind == 2 || P.RloIn[n] == 1) P.RloIn[n + 1] = 1;
  // The slot above the highest one in use; with all 75 in use the bracket
  // is not remembered.
  if (bracketTop < BracketSlots) P.BracketStack[++bracketTop] = {static_cast<uint16_t>(n), kind};
}

void CloseBracket(int n) {
  BracketEntry e = {0, 0};
  if (bracketTop > 0) {
    e = P.BracketStack[bracketTop];
    P.BracketStack[bracketTop--] = {0, 0};
  }
  if (e.BracketKind == 1)
    P.RloIn[n + 1] = LineRlo(e.OpenLine) == 1 && LineRlo(n) == 1 ? 1 : 0;
  else if (e.BracketKind == 2)
    P.RloIn[n + 1] = LineRlo(e.OpenLine) == 1 || LineRlo(n) == 1 ? 1 : 0;
}
