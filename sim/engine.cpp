#include "sim/engine.h"

#include "platform/clock.h"
#include "platform/pace.h"
#include "core/globals.h"
#include "sim/handlers.h"
#include "sim/line_fields.h"
#include "sim/port_io.h"
#include "sim/process_image.h"
#include "sim/run_screen.h"
#include "sim/timer_panel.h"
#include "ui/input.h"
#include "ui/screen.h"

uint16_t LineCounter = 0;

namespace {
// A scan shorter than this waits out the rest, so that a short program
// does not hold a processor core; longer scans are not slowed at all.
constexpr uint64_t MinimumScanMicros = 1000;
uint64_t scanStart = 0;

void PaceScan(int n) {
  if (n != 1) return;
  PlatPaceUntil(scanStart + MinimumScanMicros);
  scanStart = PlatMonotonicMicros();
}
}  // namespace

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

void StartRun() {
  for (int m = 1; m <= TimerCount; ++m) ShownValues[m] = {0, 0};
  ScrClear();
  ProcessImage.Accu1 = 0;
  ProcessImage.Accu2 = 0;
  LineCounter = 0;
  TickReading = 0;
  ProcessImage.AccuState = 0;
  DrawRunScreen();
  InputPointer = 0;
  PanelFirst = 1;
  PortBeginRun();
  PortWriteOutputs(0);
  DrawInputArrow();
  ResetProcessImage();
  DrawTimerPanel();
  ScrCursorOff();
  MouseShow();
  ToggleCode = 0;
  scanStart = PlatMonotonicMicros();
}

bool RunStep() {
  ++LineCounter;
  int n = LineCounter;
  PaceScan(n);
  if (PortOn == 1) PortExchange();
  RefreshTimerPanel();
  RunFirstGroup(n);
  TimerPhase();
  RunSecondGroup(n);
  if (KbdPressed()) {
    uint8_t k = KbdRead();
    if (k == 27) {
      ScrCursorOn();
      PortWriteOutputs(0);
      PortEndRun();
      return false;
    }
    HandleRunKey(k);
  }
  RefreshIo(ToggleCode);
  ToggleCode = 0;
  const ProgramLine& line = EngineLine(n);
  // The checker guarantees a "PE" line; without one the scan still ends
  // with the last line of the store instead of running past it.
  if ((line.At(1) == 'P' && line.At(2) == 'E') || LineCounter >= MaxLines) LineCounter = 0;
  return true;
}

void RunSimulator() {
  StartRun();
  while (RunStep()) {
  }
}
