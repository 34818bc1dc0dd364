#include "controller/engine.h"

#include "controller/accu.h"
#include "controller/decode.h"
#include "controller/logic.h"
#include "controller/timers.h"
#include "core/process_image.h"
#include "core/store.h"

uint16_t LineCounter = 0;

namespace {
// The first group: at most one of its handlers matches a line.
void RunFirst(int n, const DecodedLine& d) {
  switch (d.first) {
    case FirstOp::None: break;
    case FirstOp::Add: AccuAdd(n); break;
    case FirstOp::Subtract: AccuSubtract(n); break;
    case FirstOp::OpenOr: OpenBracket(n, 2); break;
    case FirstOp::Close: CloseBracket(n); break;
    case FirstOp::OpenAnd: OpenBracket(n, 1); break;
    case FirstOp::TransferFlagByte: TransferByte(n, d); break;
    case FirstOp::LoadFlagByte: LoadByte(n, d); break;
    case FirstOp::LoadConstant: LoadConstant(n, d); break;
    case FirstOp::TransferOutputByte: TransferByte(n, d); break;
    case FirstOp::LoadCounter: LoadCounter(n, d); break;
    case FirstOp::CompareGreaterEqual: AccuCompare(n, Relation::GreaterEqual); break;
    case FirstOp::CompareGreater: AccuCompare(n, Relation::Greater); break;
    case FirstOp::CompareNotEqual: AccuCompare(n, Relation::NotEqual); break;
    case FirstOp::CompareLessEqual: AccuCompare(n, Relation::LessEqual); break;
    case FirstOp::CompareLess: AccuCompare(n, Relation::Less); break;
    case FirstOp::CompareEqual: AccuCompare(n, Relation::Equal); break;
    case FirstOp::LoadInputByte: LoadByte(n, d); break;
    case FirstOp::LoadOutputByte: LoadByte(n, d); break;
  }
}

// The second group, its matching handlers taken together (see decode.h).
void RunSecond(int n, const DecodedLine& d) {
  switch (d.second) {
    case SecondOp::None: break;
    case SecondOp::Carry: CarryRlo(n); break;
    case SecondOp::OnDelayStart: OnDelayStart(n, d); break;
    case SecondOp::PulseStart: PulseStart(n, d); break;
    case SecondOp::CounterConstant: CounterPresetFromConstant(n, d); break;
    case SecondOp::SetBit: StoreOperand(n, d, 1); break;
    case SecondOp::ResetBit: StoreOperand(n, d, 0); break;
    case SecondOp::SetCounter:
      CarryRlo(n);
      PassResultOn(n);
      CounterPresetFromAccu(n, d);
      break;
    case SecondOp::ResetCounter: CounterReset(n, d); break;
    case SecondOp::PassOn: PassResultOn(n); break;
    case SecondOp::CountUp: CountUp(n, d); break;
    case SecondOp::CountDown: CountDown(n, d); break;
    case SecondOp::AndBit: LogicAnd(n, *d.bit ^ d.negate); break;
    case SecondOp::OrBit: LogicOr(n, *d.bit ^ d.negate); break;
    case SecondOp::AndCounter: LogicAnd(n, (ProcessImage.CounterValue[d.number] == 0 ? 1 : 0) ^ d.negate); break;
    case SecondOp::OrCounter: LogicOr(n, (ProcessImage.CounterValue[d.number] == 0 ? 1 : 0) ^ d.negate); break;
    case SecondOp::AssignBit: AssignOperand(n, d); break;
  }
}
}  // namespace

void RunFirstGroup(int n) { RunFirst(n, Decoded[n]); }
void RunSecondGroup(int n) { RunSecond(n, Decoded[n]); }

void BeginRun() {
  // The store cannot change while the run lasts: each line is read once.
  DecodeProgram();
  RestartRun();
}

void RestartRun() {
  ProcessImage.Accu1 = 0;
  ProcessImage.Accu2 = 0;
  LineCounter = 0;
  TickReading = 0;
  ProcessImage.AccuState = 0;
  ResetProcessImage();
  FindBracketTop();
  TimerPhaseBegin();
}

int NextLine() { return ++LineCounter; }

namespace {
inline void Execute(int n) {
  const DecodedLine& d = Decoded[n];
  if (d.first != FirstOp::None) RunFirst(n, d);
  TimerPhase();
  if (d.second != SecondOp::None) RunSecond(n, d);
}

// The checker guarantees a "PE" line; without one the scan still ends with
// the last line of the store instead of running past it.
inline bool EndsScan(int n) { return n >= MaxLines || Decoded[n].endsScan; }
}  // namespace

void ExecuteLine(int n) { Execute(n); }

bool EndOfScan(int n) {
  if (!EndsScan(n)) return false;
  LineCounter = 0;
  return true;
}

bool StepLine() {
  int n = NextLine();
  Execute(n);
  return EndOfScan(n);
}

// The handlers are compiled into the loop: a step is a few nanoseconds, a
// call would be a good part of it.
[[gnu::flatten]] int RunSteps(int count) {
  if (count <= 0) return 0;
  // The line number stays in a register: the handlers write the image
  // through byte pointers, which could otherwise be the counter.
  int first = LineCounter;
  int n = first;
  int stop = first + count;
  // Nothing inside the loop moves the clock: whether it moved is seen once.
  bool clockMoved = ControllerTicks != timer_detail::ticksSeen;
  for (;;) {
    ++n;
    const DecodedLine& d = Decoded[n];
    if (d.first != FirstOp::None) RunFirst(n, d);
    if (clockMoved || timer_detail::idleOutputsPending) {
      timer_detail::TimerPhaseWork();
      clockMoved = false;
    }
    if (d.second != SecondOp::None) RunSecond(n, d);
    // The decoding marks the last line of the store as the end of a scan too.
    if (d.endsScan) {
      LineCounter = 0;
      return n - first;
    }
    if (n == stop) break;
  }
  LineCounter = static_cast<uint16_t>(n);
  return count;
}
