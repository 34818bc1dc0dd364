// The result-of-logic rules: the result carry of output-type lines, bit
// logic, assignment, set and reset, brackets and passing the result on.
// Each line writes its result into the pair of the next line, which that
// line reads as its own. Inline, since every step runs one of them.
//
// The handlers work on the pairs of the line being executed and of its
// neighbours as they are carried in registers (LinePairs): a line mostly
// consumes what the line before it has just written, and reading that back
// from the image would put a store and a load between every two lines.
// Every write still goes to the image as well, so that the status column,
// the brackets and the next scan find the records where they always were.
#pragma once
#include <cstdint>

#include "controller/decode.h"
#include "core/process_image.h"

// The image's RloIn[n-1], the pair of line n and the pair of line n+1, for
// the line n being executed, and the accumulators (which an accumulator
// program passes from line to line the same way); the engine loads it from
// the image (or carries it over from the line before) and every handler
// keeps it equal to the image.
struct LinePairs {
  uint8_t before;    // RloIn[n-1]
  uint8_t in;        // RloIn[n]
  uint8_t term;      // RloTerm[n]
  uint8_t nextIn;    // RloIn[n+1]
  uint8_t nextTerm;  // RloTerm[n+1]
  uint8_t accuState;
  uint16_t accu1;
  uint16_t accu2;
};

// The pairs around line n (1..4000) and the accumulators as the image
// holds them.
inline LinePairs PairsAt(int n) {
  const ProcessImageRecord& P = ProcessImage;
  return {P.RloIn[n - 1], P.RloIn[n],   P.RloTerm[n], P.RloIn[n + 1],
          P.RloTerm[n + 1], P.AccuState, P.Accu1,      P.Accu2};
}

// LineRlo of the line being executed.
inline uint8_t OwnRlo(const LinePairs& c) { return static_cast<uint8_t>(c.in | c.term); }

namespace logic_detail {
inline ProcessImageRecord& P = ProcessImage;

inline void SetNextIn(int n, LinePairs& c, uint8_t r) {
  P.RloIn[n + 1] = r;
  c.nextIn = r;
}
inline void SetNextPair(int n, LinePairs& c, uint8_t r) {
  P.RloIn[n + 1] = r;
  P.RloTerm[n + 1] = r;
  c.nextIn = r;
  c.nextTerm = r;
}
// The highest bracket slot in use, 0 for an empty stack: what searching the
// slots from 75 down for the first one in use would find.
extern int bracketTop;
}  // namespace logic_detail

// The handlers below compute without branches on the results: the results
// of a program that does not repeat cannot be predicted, and a wrong guess
// costs more than the few operations of both ways. They rely on every
// result in the image being 0 or 1, which only the engine writes.

// The shared first step of every output-type line: a group of consecutive
// output lines acts on the result computed before the first of them, and
// the line after an output line starts a new chain.
inline void CarryRlo(int n, const DecodedLine& d, LinePairs& c) {
  using namespace logic_detail;
  bool carry = d.prevOutput != 0;
  c.in = carry ? c.before : c.in;
  c.term = carry ? c.before : c.term;
  P.RloIn[n] = c.in;
  P.RloTerm[n] = c.term;
  SetNextIn(n, c, 1);
}

// U combines the operand with the result held in RloIn, O with the one in
// RloTerm; v is the operand's value, already negated for UN and ON. One
// handler for both, so that a run of U and O lines is one kind of line to
// the processor.
inline void LogicBit(int n, LinePairs& c, uint8_t v, bool orLine) {
  using namespace logic_detail;
  uint8_t one = v == 1 ? 1 : 0;
  uint8_t o = orLine ? 1 : 0;
  // AND under a 1 takes the operand as its term; OR sets its RloIn.
  uint8_t takes = static_cast<uint8_t>(c.in & (o ^ 1));
  uint8_t orResult = static_cast<uint8_t>(c.term | one);
  c.term = takes ? one : c.term;
  c.in = static_cast<uint8_t>(c.in | o);
  uint8_t andResult = static_cast<uint8_t>(c.in & c.term);
  P.RloIn[n] = c.in;
  P.RloTerm[n] = c.term;
  SetNextPair(n, c, o ? orResult : andResult);
}

// = A k, = M k: a latched element keeps its value; S and R under a result
// of 1 latch or unlatch the element. One handler for the three.
inline void StoreBit(int n, const DecodedLine& d, LinePairs& c) {
  CarryRlo(n, d, c);
  uint8_t rlo = OwnRlo(c);
  bool assign = d.second == SecondOp::AssignBit;
  uint8_t value = d.second == SecondOp::SetBit ? 1 : 0;
  uint8_t latch = *d.latch;
  bool writes = assign ? latch == 0 : rlo == 1;
  uint8_t bit = *d.bit;
  *d.latch = !assign && rlo == 1 ? value : latch;
  *d.bit = writes ? (assign ? rlo : value) : bit;
}

// NO, and S Z after its carry: the next line gets this line's pair.
inline void PassResultOn(int n, LinePairs& c) {
  using namespace logic_detail;
  P.RloIn[n + 1] = c.in;
  P.RloTerm[n + 1] = c.term;
  c.nextIn = c.in;
  c.nextTerm = c.term;
}

// The bracket stack, kind 1 for "U(", 2 for "O(". Slots 1..75 fill from the
// bottom without gaps; the top is kept beside the stack so that a push or
// pop need not search it.
inline void OpenBracket(int n, const DecodedLine& d, LinePairs& c) {
  using namespace logic_detail;
  uint16_t kind = d.first == FirstOp::OpenOr ? 2 : 1;
  // "O(" always starts its group with 1, "U(" only under a 1.
  SetNextIn(n, c, kind == 2 || c.in == 1 ? 1 : c.nextIn);
  // The slot above the highest one in use; with all 75 in use the bracket
  // is not remembered.
  if (bracketTop < BracketSlots) P.BracketStack[++bracketTop] = {static_cast<uint16_t>(n), kind};
}

inline void CloseBracket(int n, LinePairs& c) {
  using namespace logic_detail;
  BracketEntry e = {0, 0};
  if (bracketTop > 0) {
    e = P.BracketStack[bracketTop];
    P.BracketStack[bracketTop--] = {0, 0};
  }
  // The opening line's pair is in the image, which every handler keeps
  // up to date.
  if (e.BracketKind == 1)
    SetNextIn(n, c, LineRlo(e.OpenLine) == 1 && OwnRlo(c) == 1 ? 1 : 0);
  else if (e.BracketKind == 2)
    SetNextIn(n, c, LineRlo(e.OpenLine) == 1 || OwnRlo(c) == 1 ? 1 : 0);
}
// The top of the stack as it stands in the image (at a run start).
void FindBracketTop();
