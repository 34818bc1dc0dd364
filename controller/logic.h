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
// the line n being executed; the engine loads it from the image (or carries
// it over from the line before) and every handler keeps it equal to the
// image.
struct LinePairs {
  uint8_t before;    // RloIn[n-1]
  uint8_t in;        // RloIn[n]
  uint8_t term;      // RloTerm[n]
  uint8_t nextIn;    // RloIn[n+1]
  uint8_t nextTerm;  // RloTerm[n+1]
};

// The pairs around line n (1..4000) as the image holds them.
inline LinePairs PairsAt(int n) {
  const ProcessImageRecord& P = ProcessImage;
  return {P.RloIn[n - 1], P.RloIn[n], P.RloTerm[n], P.RloIn[n + 1], P.RloTerm[n + 1]};
}

// LineRlo of the line being executed.
inline uint8_t OwnRlo(const LinePairs& c) { return c.in == 1 || c.term == 1 ? 1 : 0; }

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

// The shared first step of every output-type line: a group of consecutive
// output lines acts on the result computed before the first of them, and
// the line after an output line starts a new chain.
inline void CarryRlo(int n, const DecodedLine& d, LinePairs& c) {
  using namespace logic_detail;
  if (d.prevOutput) {
    P.RloIn[n] = c.before;
    P.RloTerm[n] = c.before;
    c.in = c.before;
    c.term = c.before;
  }
  SetNextIn(n, c, 1);
}

// U combines the operand with the result held in RloIn, O with the one in
// RloTerm; v is the operand's value, already negated for UN and ON.
inline void LogicAnd(int n, LinePairs& c, uint8_t v) {
  using namespace logic_detail;
  if (c.in == 1) {
    P.RloTerm[n] = v;
    c.term = v;
  }
  SetNextPair(n, c, c.in == 1 && c.term == 1 ? 1 : 0);
}

inline void LogicOr(int n, LinePairs& c, uint8_t v) {
  using namespace logic_detail;
  P.RloIn[n] = 1;
  c.in = 1;
  SetNextPair(n, c, c.term == 1 || v == 1 ? 1 : 0);
}

// = A k, = M k: a latched element keeps its value.
inline void AssignOperand(int n, const DecodedLine& d, LinePairs& c) {
  CarryRlo(n, d, c);
  if (*d.latch == 0) *d.bit = OwnRlo(c);
}

// S and R under a result of 1 latch or unlatch the element.
inline void StoreOperand(int n, const DecodedLine& d, LinePairs& c, uint8_t value) {
  CarryRlo(n, d, c);
  if (OwnRlo(c) != 1) return;
  *d.latch = value;
  *d.bit = value;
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
inline void OpenBracket(int n, LinePairs& c, uint16_t kind) {
  using namespace logic_detail;
  // "O(" always starts its group with 1, "U(" only under a 1.
  if (kind == 2 || c.in == 1) SetNextIn(n, c, 1);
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
