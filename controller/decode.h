// What each program line does when it executes, worked out from its text
// once when a run starts (the store cannot change while a run lasts): the
// handlers of the first and of the second group that its columns select, in
// the groups' order, with its number and the next line's already read.
#pragma once
#include <cstdint>

#include "core/process_image.h"
#include "core/store.h"

// The first group: no line selects more than one of these.
enum class FirstOp : uint8_t {
  None,
  Add,
  Subtract,
  OpenOr,
  Close,
  OpenAnd,
  TransferFlagByte,
  LoadFlagByte,
  LoadConstant,
  TransferOutputByte,
  LoadCounter,
  CompareGreaterEqual,
  CompareGreater,
  CompareNotEqual,
  CompareLessEqual,
  CompareLess,
  CompareEqual,
  LoadInputByte,
  LoadOutputByte,
};

// The second group, its matching handlers taken together: a UN line meets
// the U and the UN handler, and the second overwrites what the first wrote,
// so it is one negated AND; the two timer handlers of an L KT line both
// begin with the same result carry, and at most one of them starts a timer.
enum class SecondOp : uint8_t {
  None,
  Carry,          // an output-type line whose operand names nothing to change
  OnDelayStart,   // L KT before SE T k
  PulseStart,     // L KT before SI T k
  CounterConstant,  // L KZ before S .. Z k
  SetBit,         // S A k, S M k
  ResetBit,       // R A k, R M k
  SetCounter,     // S .. Z k: carry, pass the result on, preset from Accu1
  ResetCounter,   // R Z k
  PassOn,         // NO
  CountUp,
  CountDown,
  AndBit,         // U, UN on E, A, M, T (and a counter number outside 1..64)
  OrBit,
  AndCounter,     // U, UN on Z k: true while the counter stands at 0
  OrCounter,
  AssignBit,      // = A k, = M k
};

// 40 bytes, so that the lines of a scan stream through the cache.
struct DecodedLine {
  // Where the engine's threaded loop continues for this line (set by the
  // engine when the run begins): each kind of line jumps on to the next
  // line's handler from its own place, so that the processor predicts the
  // jump from the kind of line before, which one shared jump cannot do.
  const void* handler;
  FirstOp first;
  SecondOp second;
  uint8_t negate;      // UN, ON
  uint8_t prevOutput;  // the line before is an output-type line (line 1: the virtual line 0)
  uint8_t endsScan;    // "PE" in columns 1 and 2, or the last line of the store
  uint8_t byteMask;    // EB, AB, MB: bit j set when element 8k+j+1 exists (for the loads of
                       // constants, counters and bytes beyond the image: eight zeros, 0xFF)
  uint16_t constant;   // the number as an unsigned 16-bit constant (KF, KT, KZ)
  int32_t number;      // the number field at full width, 0 when it does not read
  int32_t nextNumber;  // the next line's number: the timer of L KT, the counter of L KZ
  uint8_t* bit;        // the element U/O read and = S R write; a constant 0 for reads of none;
                       // for EB, AB, MB loads and transfers the first element of the byte,
                       // eight constant zeros for the other loads
  uint8_t* latch;      // its latch, for = S R
};

// Lines 1..4000 (index 0 is the virtual line before line 1).
extern DecodedLine Decoded[MaxLines + 1];

// Decodes lines 1..4000 of the store.
void DecodeProgram();
// A line's decoding from its text and the text of the lines around it.
DecodedLine DecodeLine(const ProgramLine& line, const ProgramLine& before, const ProgramLine& after, bool first);
