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
// The kinds of line that also run as pairs: a line of one of them before a
// line of another runs the two under one jump, which halves the jumps that
// the processor has to guess in the programs made mostly of them. In the
// order of PairKind's answers.
#define KX_PAIR_KINDS(X) X(load) X(arithmetic) X(compare) X(transferByte) X(storeBit) X(logicBit) X(logicCounter) X(count)
#define KX_PAIR_KINDS_WITH(X, A) \
  X(A, load) X(A, arithmetic) X(A, compare) X(A, transferByte) X(A, storeBit) X(A, logicBit) X(A, logicCounter) X(A, count)
constexpr int PairKinds = 8;

struct HandlerTable {
  const void* none;
  const void* both;
  const void* first[static_cast<int>(FirstOp::LoadOutputByte) + 1];
  const void* second[static_cast<int>(SecondOp::AssignBit) + 1];
  const void* pair[PairKinds][PairKinds];
};

// A line's place in KX_PAIR_KINDS, -1 for a kind that runs alone.
int PairKind(const DecodedLine& d) {
  if (d.second == SecondOp::None) {
    switch (d.first) {
      case FirstOp::LoadConstant:
      case FirstOp::LoadCounter:
      case FirstOp::LoadFlagByte:
      case FirstOp::LoadInputByte:
      case FirstOp::LoadOutputByte: return 0;
      case FirstOp::Add:
      case FirstOp::Subtract: return 1;
      case FirstOp::CompareGreaterEqual:
      case FirstOp::CompareGreater:
      case FirstOp::CompareNotEqual:
      case FirstOp::CompareLessEqual:
      case FirstOp::CompareLess:
      case FirstOp::CompareEqual: return 2;
      case FirstOp::TransferFlagByte:
      case FirstOp::TransferOutputByte: return 3;
      default: return -1;
    }
  }
  if (d.first != FirstOp::None) return -1;
  switch (d.second) {
    case SecondOp::SetBit:
    case SecondOp::ResetBit:
    case SecondOp::AssignBit: return 4;
    case SecondOp::AndBit:
    case SecondOp::OrBit: return 5;
    case SecondOp::AndCounter:
    case SecondOp::OrCounter: return 6;
    case SecondOp::CountUp:
    case SecondOp::CountDown: return 7;
    default: return -1;
  }
}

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
#define KX_PAIR_ADDRESS(A, B) &&pair_##A##_##B,
#define KX_PAIR_ROW(A) {KX_PAIR_KINDS_WITH(KX_PAIR_ADDRESS, A)},
      {KX_PAIR_KINDS(KX_PAIR_ROW)},
#undef KX_PAIR_ROW
#undef KX_PAIR_ADDRESS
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
// What each kind of line that also runs in pairs does.
#define KX_DO_load LoadLine(n, *d, c)
#define KX_DO_arithmetic AccuArithmetic(n, *d, c)
#define KX_DO_compare AccuCompare(n, *d, c)
#define KX_DO_transferByte TransferByte(n, *d, c)
#define KX_DO_storeBit StoreBit(n, *d, c)
#define KX_DO_logicBit LogicBit(n, c, *d->bit ^ d->negate, d->second == SecondOp::OrBit)
#define KX_DO_logicCounter LogicBit(n, c, CounterAtZero(*d) ^ d->negate, d->second == SecondOp::OrCounter)
#define KX_DO_count CountLine(n, *d, c)

none:
  KX_NEXT();
arithmetic:
  KX_DO_arithmetic;
  KX_NEXT();
openBracket:
  OpenBracket(n, *d, c);
  KX_NEXT();
close:
  CloseBracket(n, c);
  KX_NEXT();
transferByte:
  KX_DO_transferByte;
  KX_NEXT();
load:
  KX_DO_load;
  KX_NEXT();
compare:
  KX_DO_compare;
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
  KX_DO_storeBit;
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
  KX_DO_count;
  KX_NEXT();
logicBit:
  KX_DO_logicBit;
  KX_NEXT();
logicCounter:
  KX_DO_logicCounter;
  KX_NEXT();

// A pair: the first line, the end checks and the move to the next line,
// the second line.
#define KX_PAIR(A, B) \
  pair_##A##_##B:     \
  KX_DO_##A;          \
  KX_ADVANCE();       \
  KX_DO_##B;          \
  KX_NEXT();
#define KX_PAIRS_FROM(A) KX_PAIR_KINDS_WITH(KX_PAIR, A)
  KX_PAIR_KINDS(KX_PAIRS_FROM)
#undef KX_PAIRS_FROM
#undef KX_PAIR
#undef KX_DO_load
#undef KX_DO_arithmetic
#undef KX_DO_compare
#undef KX_DO_transferByte
#undef KX_DO_storeBit
#undef KX_DO_logicBit
#undef KX_DO_logicCounter
#undef KX_DO_count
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

// The last line of the store has no line after it to pair with.
const void* HandlerOf(const HandlerTable& t, const DecodedLine& d, const DecodedLine* next) {
  int a = PairKind(d), b = next && !d.endsScan ? PairKind(*next) : -1;
  if (a >= 0 && b >= 0) return t.pair[a][b];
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
  for (int n = 1; n <= MaxLines; ++n)
    Decoded[n].handler = HandlerOf(*t, Decoded[n], n < MaxLines ? &Decoded[n + 1] : nullptr);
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
