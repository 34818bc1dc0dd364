#include "sim/engine.h"

#include "platform/clock.h"
#include "platform/pace.h"
#include "shell/globals.h"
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

void RunFirstGroup(int n) {
  const ProgramLine& line = EngineLine(n);
  uint8_t c1 = line.At(1), c2 = line.At(2), c3 = line.At(3), c4 = line.At(4), c5 = line.At(5);
  if (c1 == '+' && c2 == 'F') AccuAdd(n);
  if (c1 == '-' && c2 == 'F') AccuSubtract(n);
  if (c1 == 'O' && c2 == '(') OpenBracket(n, 2);
  if (c1 == ')') CloseBracket(n);
  if (c1 == 'U' && c2 == '(') OpenBracket(n, 1);
  if (c1 == 'T' && c4 == 'M' && c5 == 'B') TransferFlagByte(n);
  if (c1 == 'L' && c4 == 'M' && c5 == 'B') LoadFlagByte(n);
  if (c1 == 'L' && c4 == 'K' && c5 == 'F') LoadConstant(n);
  if (c1 == 'T' && c4 == 'A' && c5 == 'B') TransferOutputByte(n);
  if (c1 == 'L' && c4 == 'Z') LoadCounter(n);
  if (c1 == '>' && c2 == '=' && c3 == 'F') AccuCompare(n, Relation::GreaterEqual);
  if (c1 == '<' && c2 == '=' && c3 == 'F') AccuCompare(n, Relation::LessEqual);
  if (c1 == '>' && c2 == 'F') AccuCompare(n, Relation::Greater);
  if (c1 == '<' && c2 == 'F') AccuCompare(n, Relation::Less);
  if (c1 == '>' && c2 == '<' && c3 == 'F') AccuCompare(n, Relation::NotEqual);
  if (c1 == '!' && c2 == '=' && c3 == 'F') AccuCompare(n, Relation::Equal);
  if (c1 == 'L' && c4 == 'E' && c5 == 'B') LoadInputByte(n);
  if (c1 == 'L' && c4 == 'A' && c5 == 'B') LoadOutputByte(n);
}

void RunSecondGroup(int n) {
  const ProgramLine& line = EngineLine(n);
  uint8_t c1 = line.At(1), c2 = line.At(2), c4 = line.At(4), c5 = line.At(5);
  bool timerConstant = c1 == 'L' && c4 == 'K' && c5 == 'T';
  if (timerConstant) {
    const ProgramLine& next = EngineLine(n + 1);
    CarryRlo(n);
    if (next.At(1) == 'S' && next.At(2) == 'E' && next.At(4) == 'T') OnDelayStart(n);
    CarryRlo(n);
    if (next.At(1) == 'S' && next.At(2) == 'I' && next.At(4) == 'T') PulseStart(n);
  }
  if (c1 == 'S') {
    CarryRlo(n);
    SetOperand(n);
  }
  if (c1 == 'R') {
    CarryRlo(n);
    ResetOperand(n);
  }
  if ((c1 == 'S' && c4 == 'Z') || (c1 == 'N' && c2 == 'O')) {
    PassResultOn(n);
    if (c1 == 'S') CounterPresetFromAccu(n);
  }
  if (c1 == 'L' && c4 == 'K' && c5 == 'Z') CounterPresetFromConstant(n);
  if (c1 == 'R' && c4 == 'Z') CounterReset(n);
  if (c1 == 'Z' && c2 == 'V' && c4 == 'Z') CountUp(n);
  if (c1 == 'Z' && c2 == 'R' && c4 == 'Z') CountDown(n);
  if (c1 == 'U') LogicAnd(n, false);
  if (c1 == 'U' && c2 == 'N') LogicAnd(n, true);
  if (c1 == 'O') LogicOr(n, false);
  if (c1 == 'O' && c2 == 'N') LogicOr(n, true);
  if (c1 == '=') {
    CarryRlo(n);
    AssignOperand(n);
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
