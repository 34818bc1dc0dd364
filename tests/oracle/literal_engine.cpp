// Frozen copy of the step as it read the program text at every step; see
// literal_engine.h. Only the image it works on and the names around it
// differ from the engine it was taken from.
#include "tests/oracle/literal_engine.h"

#include "controller/controller_clock.h"
#include "controller/convert.h"
#include "core/number.h"
#include "core/store.h"

namespace oracle {

ProcessImageRecord Image;
uint16_t LineCounter = 0;
uint16_t TickReading = 0;

namespace {
ProcessImageRecord& P = Image;

const ProgramLine& EngineLine(int n) { return StoreLine(static_cast<LineNumber>(n)); }

int32_t LineNumberValue(const ProgramLine& line) {
  int32_t v = 0;
  return ReadNumberField(line, &v) ? v : 0;
}

uint16_t LineConstant(const ProgramLine& line) {
  return static_cast<uint16_t>(static_cast<uint32_t>(LineNumberValue(line)) & 0xFFFFu);
}

bool IsOutputTypeLine(const ProgramLine& line) {
  uint8_t c1 = line.At(1), c2 = line.At(2), c4 = line.At(4), c5 = line.At(5);
  if (c1 == '=' || c1 == 'S' || c1 == 'R') return true;
  if (c1 == 'T' && c5 == 'B' && (c4 == 'M' || c4 == 'A' || c4 == 'E')) return true;
  if (c1 == 'Z' && c4 == 'Z' && (c2 == 'V' || c2 == 'R')) return true;
  return c1 == 'L' && c4 == 'K' && c5 == 'T';
}

enum class Relation : uint8_t { Equal, NotEqual, Greater, Less, GreaterEqual, LessEqual };

uint8_t* ImgElementCell(ElementKind kind, int32_t n) {
  switch (kind) {
    case ElementKind::Input:
      return n >= 1 && n <= IoCount ? &P.Input[n] : nullptr;
    case ElementKind::Output:
      return n >= 1 && n <= IoCount ? &P.Output[n] : nullptr;
    case ElementKind::Flag:
      return n >= 1 && n <= FlagCount ? &P.Flag[n] : nullptr;
  }
  return nullptr;
}

bool ByteNumberPossible(int32_t k) { return k >= 0 && k <= FlagCount / 8 + 1; }

uint8_t ImgElementBit(ElementKind kind, int32_t n) {
  const uint8_t* cell = ImgElementCell(kind, n);
  return cell ? *cell : 0;
}

void ImgSetElementBit(ElementKind kind, int32_t n, uint8_t value) {
  uint8_t* cell = ImgElementCell(kind, n);
  if (cell) *cell = value ? 1 : 0;
}

// Bytes through the digit texts, as the original did.
uint8_t ImgReadImageByte(ElementKind kind, int32_t k) {
  uint8_t bits[8] = {};
  if (ByteNumberPossible(k))
    for (int j = 1; j <= 8; ++j) bits[j - 1] = ImgElementBit(kind, 8 * k + j);
  return BitsToByte(bits);
}

uint8_t ImgLineRlo(int32_t n) {
  if (n < 0 || n >= RloLines) return 0;
  return (P.RloIn[n] == 1 || P.RloTerm[n] == 1) ? 1 : 0;
}

void CarryRlo(int n);
void AccuLoad(uint16_t v);

// ---- logic


// The operand of a bit operation, named by column 4 alone: a byte operand
// (EB 3) names the single element of its number (E 3).
uint8_t OperandValue(const ProgramLine& line, bool* known) {
  int32_t k = LineNumberValue(line);
  *known = true;
  switch (line.At(4)) {
    case 'E':
      return ImgElementBit(ElementKind::Input, k);
    case 'A':
      return ImgElementBit(ElementKind::Output, k);
    case 'M':
      return ImgElementBit(ElementKind::Flag, k);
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
  uint8_t r = ImgLineRlo(n);
  if (line.At(4) == 'A' && k >= 1 && k <= IoCount) {
    if (P.OutputLatch[k] == 0) P.Output[k] = r;
  } else if (line.At(4) == 'M' && k >= 1 && k <= FlagCount) {
    if (P.FlagLatch[k] == 0) P.Flag[k] = r;
  }
}

void Store(int n, uint8_t value) {
  if (ImgLineRlo(n) != 1) return;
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
    P.RloIn[n + 1] = ImgLineRlo(e.OpenLine) == 1 && ImgLineRlo(n) == 1 ? 1 : 0;
  else if (e.BracketKind == 2)
    P.RloIn[n + 1] = ImgLineRlo(e.OpenLine) == 1 || ImgLineRlo(n) == 1 ? 1 : 0;
}

void PassResultOn(int n) {
  P.RloIn[n + 1] = P.RloIn[n];
  P.RloTerm[n + 1] = P.RloTerm[n];
}

// ---- accu


// Loads pass a 1 on to the next line and load only under a result of 1.
template <typename ValueOf>
void ConditionalLoad(int n, ValueOf value) {
  if (P.RloIn[n] == 1) P.RloIn[n + 1] = 1;
  if (ImgLineRlo(n) == 1) AccuLoad(value(EngineLine(n)));
}

void TransferByte(int n, ElementKind kind) {
  CarryRlo(n);
  if (ImgLineRlo(n) != 1 || P.AccuState != 1) return;
  uint8_t bits[8];
  NumberToBits(P.Accu1, bits, 8);
  int32_t k = LineNumberValue(EngineLine(n));
  // Byte numbers beyond the image hold no element to write.
  if (k >= 0 && k <= FlagCount / 8 + 1)
    for (int j = 1; j <= 8; ++j) ImgSetElementBit(kind, 8 * k + j, bits[j - 1]);
  P.AccuState = 0;
}

void AccuLoad(uint16_t v) {
  if (P.AccuState == 1) {
    P.Accu2 = v;
    P.AccuState = 2;
  }
  if (P.AccuState == 0) {
    P.Accu1 = v;
    P.AccuState = 1;
  }
}

void LoadConstant(int n) {
  ConditionalLoad(n, [](const ProgramLine& l) { return LineConstant(l); });
}

void LoadCounter(int n) {
  ConditionalLoad(n, [](const ProgramLine& l) -> uint16_t {
    int32_t k = LineNumberValue(l);
    return k >= 1 && k <= CounterCount ? P.CounterValue[k] : 0;
  });
}

void LoadInputByte(int n) {
  ConditionalLoad(n, [](const ProgramLine& l) -> uint16_t {
    return ImgReadImageByte(ElementKind::Input, LineNumberValue(l));
  });
}

void LoadOutputByte(int n) {
  ConditionalLoad(n, [](const ProgramLine& l) -> uint16_t {
    return ImgReadImageByte(ElementKind::Output, LineNumberValue(l));
  });
}

void LoadFlagByte(int n) {
  ConditionalLoad(n, [](const ProgramLine& l) -> uint16_t {
    return ImgReadImageByte(ElementKind::Flag, LineNumberValue(l));
  });
}

void AccuAdd(int n) {
  CarryRlo(n);
  if (ImgLineRlo(n) != 1) return;
  P.Accu1 = static_cast<uint16_t>(P.Accu1 + P.Accu2);
  P.AccuState = 1;
}

void AccuSubtract(int n) {
  CarryRlo(n);
  if (ImgLineRlo(n) != 1) return;
  // The second value loaded minus the first.
  P.Accu1 = static_cast<uint16_t>(P.Accu2 - P.Accu1);
  P.AccuState = 1;
}

void AccuCompare(int n, Relation relation) {
  if (P.AccuState > 2) P.AccuState = 0;
  if (P.AccuState != 2) return;
  uint16_t a = P.Accu1, b = P.Accu2;
  bool holds = false;
  switch (relation) {
    case Relation::Equal: holds = a == b; break;
    case Relation::NotEqual: holds = a != b; break;
    case Relation::Greater: holds = a > b; break;
    case Relation::Less: holds = a < b; break;
    case Relation::GreaterEqual: holds = a >= b; break;
    case Relation::LessEqual: holds = a <= b; break;
  }
  P.RloIn[n + 1] = holds ? 1 : 0;
  P.AccuState = 0;
}

void TransferOutputByte(int n) { TransferByte(n, ElementKind::Output); }
void TransferFlagByte(int n) { TransferByte(n, ElementKind::Flag); }

void CounterPresetFromAccu(int n) {
  if (ImgLineRlo(n) != 1 || P.AccuState != 1) return;
  int32_t k = LineNumberValue(EngineLine(n));
  if (k >= 1 && k <= CounterCount) P.CounterValue[k] = P.Accu1;
  P.AccuState = 0;
}

// ---- timers



bool TimerNumber(int32_t k) { return k >= 1 && k <= TimerCount; }

// The timer of an L KT line is named by the SE or SI line after it.
int32_t NextLineNumber(int n) { return LineNumberValue(EngineLine(n + 1)); }

// L KT followed by SE (mode 1) or SI (mode 2): a one starts an idle timer
// with the constant, a zero reloads it and stops it.
void StartTimer(int n, uint16_t mode) {
  int32_t k = NextLineNumber(n);
  if (!TimerNumber(k)) return;
  uint16_t c = LineConstant(EngineLine(n));
  if (ImgLineRlo(n) == 1) {
    if (P.TimerMode[k] == 0) {
      P.TimerValue[k] = c;
      P.TimerMode[k] = mode;
      // A pulse is on from its start; an on-delay only once it has run out.
      if (mode == 2) P.TimerOut[k] = 1;
    }
  } else {
    P.TimerValue[k] = c;
    P.TimerMode[k] = 0;
  }
}

void ClearIdleTimers() {
  // Runs at every step: written without a branch so that it stays cheap.
  for (int k = 1; k <= TimerCount; ++k)
    P.TimerOut[k] = P.TimerMode[k] != 0 ? P.TimerOut[k] : 0;
}

void TimerTick() {
  for (int k = 1; k <= TimerCount; ++k) {
    uint16_t mode = P.TimerMode[k];
    if (mode == 0) continue;
    if (P.TimerValue[k] > 0) --P.TimerValue[k];
    if (mode == 1)
      P.TimerOut[k] = P.TimerValue[k] == 0 ? 1 : 0;
    else if (mode == 2)
      P.TimerOut[k] = P.TimerValue[k] != 0 ? 1 : 0;
  }
}

void TimerPhase() {
  ClearIdleTimers();
  // One count per observed change of the DOS clock's hundredths.
  uint8_t reading = ControllerHundredths();
  if (reading != TickReading) {
    TimerTick();
    TickReading = reading;
  }
}

void OnDelayStart(int n) { StartTimer(n, 1); }

void PulseStart(int n) { StartTimer(n, 2); }

void CounterPresetFromConstant(int n) {
  CarryRlo(n);
  if (ImgLineRlo(n) != 1) return;
  const ProgramLine& next = EngineLine(n + 1);
  if (next.At(1) != 'S' || next.At(4) != 'Z') return;
  int32_t k = LineNumberValue(next);
  if (TimerNumber(k)) P.CounterValue[k] = LineConstant(EngineLine(n));
}

void CounterReset(int n) {
  CarryRlo(n);
  int32_t k = LineNumberValue(EngineLine(n));
  if (ImgLineRlo(n) == 1 && k >= 1 && k <= CounterCount) P.CounterValue[k] = 0;
}

void Count(int n, uint8_t* edges, int step) {
  CarryRlo(n);
  int32_t k = LineNumberValue(EngineLine(n));
  if (k < 1 || k > CounterCount) return;
  if (ImgLineRlo(n) == 1) {
    // One count per rising result.
    if (edges[k] == 0) {
      P.CounterValue[k] = static_cast<uint16_t>(P.CounterValue[k] + step);
      edges[k] = 1;
    }
  } else {
    edges[k] = 0;
  }
}

void CountUp(int n) { Count(n, P.CountUpEdge, 1); }
void CountDown(int n) { Count(n, P.CountDownEdge, -1); }

// ---- the two groups



// Within a group every handler whose condition holds runs, in the group's
// order; all conditions test column 1, so the switch on it only skips
// handlers that cannot match and keeps the order among those that can.
void RunFirstGroup(int n) {
  const ProgramLine& line = EngineLine(n);
  uint8_t c2 = line.At(2), c3 = line.At(3), c4 = line.At(4), c5 = line.At(5);
  switch (line.At(1)) {
    case '+':
      if (c2 == 'F') AccuAdd(n);
      break;
    case '-':
      if (c2 == 'F') AccuSubtract(n);
      break;
    case 'O':
      if (c2 == '(') OpenBracket(n, 2);
      break;
    case ')':
      CloseBracket(n);
      break;
    case 'U':
      if (c2 == '(') OpenBracket(n, 1);
      break;
    case 'T':
      if (c4 == 'M' && c5 == 'B') TransferFlagByte(n);
      if (c4 == 'A' && c5 == 'B') TransferOutputByte(n);
      break;
    case 'L':
      if (c4 == 'M' && c5 == 'B') LoadFlagByte(n);
      if (c4 == 'K' && c5 == 'F') LoadConstant(n);
      if (c4 == 'Z') LoadCounter(n);
      if (c4 == 'E' && c5 == 'B') LoadInputByte(n);
      if (c4 == 'A' && c5 == 'B') LoadOutputByte(n);
      break;
    case '>':
      if (c2 == '=' && c3 == 'F') AccuCompare(n, Relation::GreaterEqual);
      if (c2 == 'F') AccuCompare(n, Relation::Greater);
      if (c2 == '<' && c3 == 'F') AccuCompare(n, Relation::NotEqual);
      break;
    case '<':
      if (c2 == '=' && c3 == 'F') AccuCompare(n, Relation::LessEqual);
      if (c2 == 'F') AccuCompare(n, Relation::Less);
      break;
    case '!':
      if (c2 == '=' && c3 == 'F') AccuCompare(n, Relation::Equal);
      break;
    default:
      break;
  }
}

void RunSecondGroup(int n) {
  const ProgramLine& line = EngineLine(n);
  uint8_t c2 = line.At(2), c4 = line.At(4), c5 = line.At(5);
  switch (line.At(1)) {
    case 'L':
      if (c4 == 'K' && c5 == 'T') {
        const ProgramLine& next = EngineLine(n + 1);
        CarryRlo(n);
        if (next.At(1) == 'S' && next.At(2) == 'E' && next.At(4) == 'T') OnDelayStart(n);
        CarryRlo(n);
        if (next.At(1) == 'S' && next.At(2) == 'I' && next.At(4) == 'T') PulseStart(n);
      }
      if (c4 == 'K' && c5 == 'Z') CounterPresetFromConstant(n);
      break;
    case 'S':
      CarryRlo(n);
      SetOperand(n);
      if (c4 == 'Z') {
        PassResultOn(n);
        CounterPresetFromAccu(n);
      }
      break;
    case 'N':
      if (c2 == 'O') PassResultOn(n);
      break;
    case 'R':
      CarryRlo(n);
      ResetOperand(n);
      if (c4 == 'Z') CounterReset(n);
      break;
    case 'Z':
      if (c2 == 'V' && c4 == 'Z') CountUp(n);
      if (c2 == 'R' && c4 == 'Z') CountDown(n);
      break;
    case 'U':
      LogicAnd(n, false);
      if (c2 == 'N') LogicAnd(n, true);
      break;
    case 'O':
      LogicOr(n, false);
      if (c2 == 'N') LogicOr(n, true);
      break;
    case '=':
      CarryRlo(n);
      AssignOperand(n);
      break;
    default:
      break;
  }
}


}  // namespace

void ResetImage() {
  P.RloIn[0] = 1;
  P.RloIn[1] = 1;
  P.RloTerm[0] = 1;
  for (int n = 1; n <= IoCount; ++n) P.Input[n] = P.Output[n] = P.OutputLatch[n] = 0;
  for (int n = 1; n <= FlagCount; ++n) P.Flag[n] = P.FlagLatch[n] = 0;
  for (int n = 1; n <= TimerCount; ++n) {
    P.CounterValue[n] = P.TimerValue[n] = 0;
    P.CountUpEdge[n] = P.CountDownEdge[n] = P.TimerOut[n] = 0;
    P.TimerMode[n] = 0;
  }
  for (int s = 0; s <= BracketSlots; ++s) P.BracketStack[s] = {0, 0};
}

void ClearRloMarks() {
  for (int n = 0; n < RloLines; ++n) P.RloIn[n] = P.RloTerm[n] = 0;
}

void BeginRun() {
  P.Accu1 = 0;
  P.Accu2 = 0;
  LineCounter = 0;
  TickReading = 0;
  P.AccuState = 0;
  ResetImage();
}

bool StepLine() {
  int n = ++LineCounter;
  RunFirstGroup(n);
  TimerPhase();
  RunSecondGroup(n);
  const ProgramLine& line = EngineLine(n);
  if ((line.At(1) == 'P' && line.At(2) == 'E') || LineCounter >= MaxLines) {
    LineCounter = 0;
    return true;
  }
  return false;
}

}  // namespace oracle
