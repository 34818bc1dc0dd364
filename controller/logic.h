// The result-of-logic rules: the result carry of output-type lines, bit
// logic, assignment, set and reset, brackets and passing the result on.
// Each line writes its result into the pair of the next line, which that
// line reads as its own. Inline, since every step runs one of them.
#pragma once
#include <cstdint>

#include "controller/decode.h"
#include "core/process_image.h"

namespace logic_detail {
inline ProcessImageRecord& P = ProcessImage;

inline void WriteNextPair(int n, uint8_t r) {
  P.RloIn[n + 1] = r;
  P.RloTerm[n + 1] = r;
}
}  // namespace logic_detail

// The shared first step of every output-type line: a group of consecutive
// output lines acts on the result computed before the first of them, and
// the line after an output line starts a new chain.
inline void CarryRlo(int n) {
  using namespace logic_detail;
  if (Decoded[n].prevOutput) {
    P.RloIn[n] = P.RloIn[n - 1];
    P.RloTerm[n] = P.RloIn[n - 1];
  }
  P.RloIn[n + 1] = 1;
}

// U combines the operand with the result held in RloIn, O with the one in
// RloTerm; v is the operand's value, already negated for UN and ON.
inline void LogicAnd(int n, uint8_t v) {
  using namespace logic_detail;
  if (P.RloIn[n] == 1) P.RloTerm[n] = v;
  WriteNextPair(n, P.RloIn[n] == 1 && P.RloTerm[n] == 1 ? 1 : 0);
}

inline void LogicOr(int n, uint8_t v) {
  using namespace logic_detail;
  P.RloIn[n] = 1;
  WriteNextPair(n, P.RloTerm[n] == 1 || v == 1 ? 1 : 0);
}

// = A k, = M k: a latched element keeps its value.
inline void AssignOperand(int n, const DecodedLine& d) {
  CarryRlo(n);
  if (*d.latch == 0) *d.bit = LineRlo(n);
}

// S and R under a result of 1 latch or unlatch the element.
inline void StoreOperand(int n, const DecodedLine& d, uint8_t value) {
  CarryRlo(n);
  if (LineRlo(n) != 1) return;
  *d.latch = value;
  *d.bit = value;
}

// NO, and S Z after its carry: the next line gets this line's pair.
inline void PassResultOn(int n) {
  using namespace logic_detail;
  P.RloIn[n + 1] = P.RloIn[n];
  P.RloTerm[n + 1] = P.RloTerm[n];
}

// The bracket stack, kind 1 for "U(", 2 for "O(". Slots 1..75 fill from the
// bottom without gaps; the top is kept beside the stack so that a push or
// pop need not search it.
void OpenBracket(int n, uint16_t kind);
void CloseBracket(int n);
// The top of the stack as it stands in the image (at a run start).
void FindBracketTop();
