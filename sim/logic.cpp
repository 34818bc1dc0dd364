#include "core/process_image.h"
#include "sim/engine.h"
#include "sim/handlers.h"
#include "sim/line_fields.h"

namespace {
ProcessImageRecord& P = ProcessImage;

// The operand of a bit operation, named by column 4 alone: a byte operand
// (EB 3) names the single element of its number (E 3).
uint8_t OperandValue(const ProgramLine& line, bool* known) {
  int32_t k = LineNumberValue(line);
  *known = true;
  switch (line.At(4)) {
    case 'E':
      return ElementBit(ElementKind::Input, k);
    case 'A':
      return ElementBit(ElementKind::Output, k);
    case 'M':
      return ElementBit(ElementKind::Flag, k);
    case 'T':
      return k >= 1 && k <= TimerCount ? P.TimerOut[k] : 0;
    case 'Z':
      // A counter operand is true while the counter stands at zero.
      return k >= 1 && k <= CounterCount && P.CounterValue[k] == 0 ? 1 : 0;
    default:
      *known = false;
      return 0;
  }
}

void WriteNextPair(int n, uint8_t r) {
  P.RloIn[n + 1] = r;
  P.RloTerm[n + 1] = r;
}
}  // namespace

void CarryRlo(int n) {
  // Line 0 is the virtual "=" line before line 1.
  if (n == 1 || IsOutputTypeLine(EngineLine(n - 1))) {
    P.RloIn[n] = P.RloIn[n - 1];
    P.RloTerm[n] = P.RloIn[n - 1];
  }
  P.RloIn[n + 1] = 1;
}

void LogicAnd(int n, bool negate) {
  bool known;
  uint8_t v = OperandValue(EngineLine(n), &known);
  if (!known) return;
  if (negate) v = 1 - v;
  if (P.RloIn[n] == 1) P.RloTerm[n] = v;
  WriteNextPair(n, P.RloIn[n] == 1 && P.RloTerm[n] == 1 ? 1 : 0);
}

void LogicOr(int n, bool negate) {
  bool known;
  uint8_t v = OperandValue(EngineLine(n), &known);
  if (!known) return;
  if (negate) v = 1 - v;
  P.RloIn[n] = 1;
  WriteNextPair(n, P.RloTerm[n] == 1 || v == 1 ? 1 : 0);
}

void AssignOperand(int n) {
  const ProgramLine& line = EngineLine(n);
  int32_t k = LineNumberValue(line);
  uint8_t r = LineRlo(n);
  if (line.At(4) == 'A' && k >= 1 && k <= IoCount) {
    if (P.OutputLatch[k] == 0) P.Output[k] = r;
  } else if (line.At(4) == 'M' && k >= 1 && k <= FlagCount) {
    if (P.FlagLatch[k] == 0) P.Flag[k] = r;
  }
}

namespace {
void Store(int n, uint8_t value) {
  if (LineRlo(n) != 1) return;
  const ProgramLine& line = EngineLine(n);
  int32_t k = LineNumberValue(line);
  if (line.At(4) == 'A' && k >= 1 && k <= IoCount) {
    P.OutputLatch[k] = value;
    P.Output[k] = value;
  } else if (line.At(4) == 'M' && k >= 1 && k <= FlagCount) {
    P.FlagLatch[k] = value;
    P.Flag[k] = value;
  }
}
}  // namespace

void SetOperand(int n) { Store(n, 1); }
void ResetOperand(int n) { Store(n, 0); }

void OpenBracket(int n, uint16_t kind) {
  // "O(" always starts its group with 1, "U(" only under a 1.
  if (kind == 2 || P.RloIn[n] == 1) P.RloIn[n + 1] = 1;
  // Fill the slot above the highest one in use; with all 75 in use the
  // bracket is not remembered.
  int top = 0;
  for (int s = BracketSlots; s >= 1; --s)
    if (P.BracketStack[s].OpenLine != 0) {
      top = s;
      break;
    }
  if (top < BracketSlots) P.BracketStack[top + 1] = {static_cast<uint16_t>(n), kind};
}

void CloseBracket(int n) {
  BracketEntry e = {0, 0};
  for (int s = BracketSlots; s >= 1; --s)
    if (P.BracketStack[s].OpenLine != 0) {
      e = P.BracketStack[s];
      P.BracketStack[s] = {0, 0};
      break;
    }
  if (e.BracketKind == 1)
    P.RloIn[n + 1] = LineRlo(e.OpenLine) == 1 && LineRlo(n) == 1 ? 1 : 0;
  else if (e.BracketKind == 2)
    P.RloIn[n + 1] = LineRlo(e.OpenLine) == 1 || LineRlo(n) == 1 ? 1 : 0;
}

void PassResultOn(int n) {
  P.RloIn[n + 1] = P.RloIn[n];
  P.RloTerm[n + 1] = P.RloTerm[n];
}
