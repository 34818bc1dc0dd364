/*
 * Interprets the program one line at a time: NextLine picks the line, ExecuteLine runs it through
 * the two handler groups with the timer phase between them, and EndOfScan sends the counter back
 * to 0 after "PE". Handlers pass results on through the process image, mainly the RloIn and
 * RloTerm entries of the next line. StepLine joins the three calls; a caller with work of its own
 * in between makes them separately, in the same order. BeginRun comes before the first step.
 */
#include "sim/engine.h"

#include "core/process_image.h"
#include "sim/handlers.h"
#include "sim/line_fields.h"
#include "sim/timers.h"

uint16_t LineCounter = 0;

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
    // "!=F" tests for equality; inequality is "><F" above.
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
        // The time constant's line starts the timer itself, by looking ahead to the SE or SI line
        // that follows.
        const ProgramLine& next = EngineLine(n + 1);
        CarryRlo(n);
        if (next.At(1) == 'S' && next.At(2) == 'E' && next.At(4) == 'T') OnDelayStart(n);
        // Puts RloIn[n + 1] back to 1, whatever the first start left there.
        CarryRlo(n);
        if (next.At(1) == 'S' && next.At(2) == 'I' && next.At(4) == 'T') PulseStart(n);
      }
      if (c4 == 'K' && c5 == 'Z') CounterPresetFromConstant(n);
      break;
    case 'S':
      CarryRlo(n);
      SetOperand(n);
      if (c4 == 'Z') {
        // CarryRlo has put 1 in RloIn[n + 1]; this replaces it with the line's own result, so the
        // chain goes on past the preset.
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
      // For "UN" the second call overwrites the result of the first, which left RloIn[n]
      // unchanged.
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

void BeginRun() {
  ProcessImage.Accu1 = 0;
  ProcessImage.Accu2 = 0;
  LineCounter = 0;
  TickReading = 0;
  ProcessImage.AccuState = 0;
  ResetProcessImage();
}

int NextLine() { return ++LineCounter; }

void ExecuteLine(int n) {
  RunFirstGroup(n);
  TimerPhase();
  RunSecondGroup(n);
}

bool EndOfScan(int n) {
  const ProgramLine& line = EngineLine(n);
  // The checker guarantees a "PE" line; without one the scan still ends
  // with the last line of the store instead of running past it.
  if ((line.At(1) == 'P' && line.At(2) == 'E') || LineCounter >= MaxLines) {
    LineCounter = 0;
    return true;
  }
  return false;
}

bool StepLine() {
  int n = NextLine();
  ExecuteLine(n);
  return EndOfScan(n);
}
