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
inline void RunFirst(int n, const DecodedLine& d, LinePairs& c) {
  switch (d.first) {
    case FirstOp::None: break;
    case FirstOp::Add:
    case FirstOp::Subtract: AccuArithmetic(n, d, c); break;
    case FirstOp::OpenOr:
    case FirstOp::OpenAnd: OpenBracket(n, d, c); break;
    case FirstOp::Close: CloseBracket(n, c); break;
    case FirstOp::TransferFlagByte:
    case FirstOp::TransferOutputByte: TransferByte(n, d, c); break;
    case FirstOp::CompareGreaterEqual:
    case FirstOp::CompareGreater:
    case FirstOp::CompareNotEqual:
    case FirstOp::CompareLessEqual:
    case FirstOp::CompareLess:
    case FirstOp::CompareEqual: AccuCompare(n, d, c); break;
    case FirstOp::LoadConstant:
    case FirstOp::LoadCounter:
    case FirstOp::LoadFlagByte:
    case FirstOp::LoadInputByte:
    case FirstOp::LoadOutputByte: LoadLine(n, d, c); break;
  }
}

inline uint8_t CounterAtZero(const DecodedLine& d) { return ProcessImage.CounterValue[d.number] == 0 ? 1 : 0; }

inline void SetCounter(int n, const DecodedLine& d, LinePairs& c) {
  CarryRlo(n, d, c);
  PassResultOn(n, c);
  CounterPresetFromAccu(d, c);
}

// The second group, its matching handlers taken together (see decode.h).
inline void RunSecond(int n, const DecodedLine& d, LinePairs& c) {
  switch (d.second) {
    case SecondOp::None: break;
    case SecondOp::Carry: CarryRlo(n, d, c); break;
    case SecondOp::OnDelayStart:
    case SecondOp::PulseStart: TimerStartLine(n, d, c); break;
    case SecondOp::CounterConstant: CounterPresetFromConstant(n, d, c); break;
    case SecondOp::SetBit:
    case SecondOp::ResetBit:
    case SecondOp::AssignBit: StoreBit(n, d, c); break;
    case SecondOp::SetCounter: SetCounter(n, d, c); break;
    case SecondOp::ResetCounter: CounterReset(n, d, c); break;
    case SecondOp::PassOn: PassResultOn(n, c); break;
    case SecondOp::CountUp:
    case SecondOp::CountDown: CountLine(n, d, c); break;
    case SecondOp::AndBit:
    case SecondOp::OrBit: LogicBit(n, c, *d.bit ^ d.negate, d.second == SecondOp::OrBit); break;
    case SecondOp::AndCounter:
    case SecondOp::OrCounter: LogicBit(n, c, CounterAtZero(d) ^ d.negate, d.second == SecondOp::OrCounter); break;
  }
}

inline void Execute(int n) {
  const DecodedLine& d = Decoded[n];
  LinePairs c = PairsAt(n);
  if (d.first != FirstOp::None) RunFirst(n, d, c);
  TimerPhase();
  if (d.second != SecondOp::None) RunSecond(n, d, c);
}

// The checker guarantees a "PE" line; without one the scan still ends with
// the last line of the store instead of running past it.
inline bool EndsScan(int n) { return n >= MaxLines || Decoded[n].endsScan; }

// The threaded loop behind RunSteps (which see). Called with handlers set,
// it answers the addresses of its handlers instead of running: the
// decoded lines take theirs from there when a run begins.
struct HandlerTable {
  const void* none;
  const void* both;
  const void* first[static_cast<int>(FirstOp::LoadOutputByte) + 1];
  const void* second[static_cast<int>(SecondOp::AssignBit) + 1];
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
// The handlers are compiled into the loop: a step is a few nanoseconds, a
// call would be a good part of it.
[[gnu::flatten]] int Threaded(int count, const HandlerTable** handlers) {
  // Each label is one kind of line with only its first or only its second
  // group; a line with both (U( with an operand) and any line after the
  // clock moved or a timer stopped runs the two groups and the timer phase
  // between them in full ("both").
  // Kinds that differ only in a detail share a label (AND and OR, the three
  // stores, the loads, the six comparisons): to the processor's prediction of the next
  // jump, fewer kinds of line are fewer surprises.
  static const HandlerTable table = {
      &&none, &&both,
      {&&none, &&arithmetic, &&arithmetic, &&openBracket, &&close, &&openBracket, &&transferByte, &&load,
       &&load, &&transferByte, &&load, &&compare, &&compare, &&compare, &&compare, &&compare, &&compare,
       &&load, &&load},
      {&&none, &&carry, &&timerStart, &&timerStart, &&counterConstant, &&storeBit, &&storeBit, &&setCounter,
       &&resetCounter, &&passOn, &&count, &&count, &&logicBit, &&logicBit, &&logicCounter, &&logicCounter,
       &&storeBit},
  };
  if (handlers) {
    *handlers = &table;
    return 0;
  }
  if (count <= 0) return 0;
  ProcessImageRecord& P = ProcessImage;
  // The line number stays in a register: the handlers write the image
  // through byte pointers, which could otherwise be the counter.
  const int first = LineCounter;
  const int stop = first + count;
  int n = first + 1;
  const DecodedLine* d = &Decoded[n];
  LinePairs c = PairsAt(n);

// After a line: the end of the scan or of the count, otherwise the pairs
// move on by one line, the next line's own pair coming from the image.
#define KX_ADVANCE()                          \
  do {                                        \
    if (d->endsScan) goto scanEnd;            \
    if (n == stop) goto countEnd;             \
    ++n;                                      \
    ++d;                                      \
    c.before = c.in;                          \
    c.in = c.nextIn;                          \
    c.term = c.nextTerm;                      \
    c.nextIn = P.RloIn[n + 1];                \
    c.nextTerm = P.RloTerm[n + 1];            \
  } while (0)
#define KX_NEXT()       \
  do {                  \
    KX_ADVANCE();       \
    goto* d->handler;   \
  } while (0)

  // Nothing inside the loop moves the clock: whether it moved is seen
  // once, and then only a stopped timer gives the timer phase work.
  if (ControllerTicks != timer_detail::ticksSeen || timer_detail::idleOutputsPending) goto both;
  goto* d->handler;

both:
  if (d->first != FirstOp::None) RunFirst(n, *d, c);
  TimerPhase();
  if (d->second != SecondOp::None) RunSecond(n, *d, c);
  KX_NEXT();
none:
  KX_NEXT();
arithmetic:
  AccuArithmetic(n, *d, c);
  KX_NEXT();
openBracket:
  OpenBracket(n, *d, c);
  KX_NEXT();
close:
  CloseBracket(n, c);
  KX_NEXT();
transferByte:
  TransferByte(n, *d, c);
  KX_NEXT();
load:
  LoadLine(n, *d, c);
  KX_NEXT();
compare:
  AccuCompare(n, *d, c);
  KX_NEXT();
carry:
  CarryRlo(n, *d, c);
  KX_NEXT();
timerStart:
  TimerStartLine(n, *d, c);
  // A timer stopped with its output on: the next line's timer phase drops
  // it, so that line runs in full.
  if (timer_detail::idleOutputsPending) {
    KX_ADVANCE();
    goto both;
  }
  KX_NEXT();
counterConstant:
  CounterPresetFromConstant(n, *d, c);
  KX_NEXT();
storeBit:
  StoreBit(n, *d, c);
  KX_NEXT();
setCounter:
  SetCounter(n, *d, c);
  KX_NEXT();
resetCounter:
  CounterReset(n, *d, c);
  KX_NEXT();
passOn:
  PassResultOn(n, c);
  KX_NEXT();
count:
  CountLine(n, *d, c);
  KX_NEXT();
logicBit:
  LogicBit(n, c, *d->bit ^ d->negate, d->second == SecondOp::OrBit);
  KX_NEXT();
logicCounter:
  LogicBit(n, c, CounterAtZero(*d) ^ d->negate, d->second == SecondOp::OrCounter);
  KX_NEXT();

#undef KX_NEXT
#undef KX_ADVANCE
scanEnd:
  // The decoding marks the last line of the store as the end of a scan too.
  LineCounter = 0;
  return n - first;
countEnd:
  LineCounter = static_cast<uint16_t>(n);
  return count;
}
#pragma GCC diagnostic pop

const void* HandlerOf(const HandlerTable& t, const DecodedLine& d) {
  if (d.first == FirstOp::None) return t.second[static_cast<int>(d.second)];
  if (d.second == SecondOp::None) return t.first[static_cast<int>(d.first)];
  return t.both;
}
}  // namespace

void RunFirstGroup(int n) {
  LinePairs c = PairsAt(n);
  RunFirst(n, Decoded[n], c);
}
void RunSecondGroup(int n) {
  LinePairs c = PairsAt(n);
  RunSecond(n, Decoded[n], c);
}

void BeginRun() {
  // The store cannot change while the run lasts: each line is read once.
  DecodeProgram();
  const HandlerTable* t = nullptr;
  Threaded(0, &t);
  for (int n = 1; n <= MaxLines; ++n) Decoded[n].handler = HandlerOf(*t, Decoded[n]);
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

int RunSteps(int count) { return Threaded(count, nullptr); }
