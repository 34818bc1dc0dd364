// The accumulators: loads of constants, counters and bytes, addition and
// subtraction, the comparisons, the byte transfers and the counter preset
// from Accu1. n is the line being executed, d its decoding. Inline, as the
// bit logic is: an accumulator program runs one of them at every step.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "controller/decode.h"
#include "controller/logic.h"
#include "core/process_image.h"

// Like the bit logic (logic.h), the accumulator handlers compute both ways
// and store the one that applies, instead of branching on results and
// states that a program which does not repeat leaves unpredictable; the
// accumulators come and go with the result pairs (LinePairs).

// The shared step of all loads: a first value into Accu1, a second into
// Accu2; a third is ignored until something consumes them.
inline void AccuLoad(LinePairs& c, bool loads, uint16_t v) {
  ProcessImageRecord& P = ProcessImage;
  uint8_t state = c.accuState;
  c.accu2 = loads && state == 1 ? v : c.accu2;
  c.accu1 = loads && state == 0 ? v : c.accu1;
  c.accuState = static_cast<uint8_t>(loads && state < 2 ? state + 1 : state);
  P.Accu1 = c.accu1;
  P.Accu2 = c.accu2;
  P.AccuState = c.accuState;
}

// Loads pass a 1 on to the next line and load only under a result of 1.
inline void ConditionalLoad(int n, LinePairs& c, uint16_t value) {
  logic_detail::SetNextIn(n, c, static_cast<uint8_t>(c.nextIn | c.in));
  AccuLoad(c, OwnRlo(c) == 1, value);
}

// EB, AB, MB, the byte the decoding located: element 8k+j is bit j-1, the
// value the digit texts give ("b" and the bits from the highest element
// down, read as a number).
inline uint8_t ByteOfElements(const DecodedLine& d) {
  if (std::endian::native == std::endian::little && d.byteMask == 0xFF) {
    // Eight elements of 0 or 1 side by side: one multiplication gathers
    // element j's bit into bit 56 + j, and no other product reaches there.
    uint64_t x;
    std::memcpy(&x, d.bit, 8);
    return static_cast<uint8_t>((x * 0x0102040810204080ULL) >> 56);
  }
  unsigned v = 0;
  for (int j = 0; j < 8; ++j)
    if (d.byteMask >> j & 1) v |= static_cast<unsigned>(d.bit[j]) << j;
  return static_cast<uint8_t>(v);
}

inline void ElementsOfByte(const DecodedLine& d, uint8_t v) {
  if (std::endian::native == std::endian::little && d.byteMask == 0xFF) {
    // Bit j of v alone in byte j, then every non-zero byte made 1.
    uint64_t x = (v * 0x0101010101010101ULL) & 0x8040201008040201ULL;
    x = ((x + 0x7F7F7F7F7F7F7F7FULL) >> 7) & 0x0101010101010101ULL;
    std::memcpy(d.bit, &x, 8);
    return;
  }
  for (int j = 0; j < 8; ++j)
    if (d.byteMask >> j & 1) d.bit[j] = static_cast<uint8_t>(v >> j & 1);
}


// Any load: the decoding gave the loads of constants and counters eight
// zero elements, so the byte is read without asking which load it is, and
// the constant or the counter is taken instead where it applies.
inline void LoadLine(int n, const DecodedLine& d, LinePairs& c) {
  int32_t k = d.number;
  bool counter = d.first == FirstOp::LoadCounter && k >= 1 && k <= CounterCount;
  uint16_t counterValue = ProcessImage.CounterValue[counter ? k : 0];
  uint16_t byte = ByteOfElements(d);
  uint16_t v = d.first == FirstOp::LoadConstant ? d.constant : counter ? counterValue : byte;
  ConditionalLoad(n, c, v);
}

// +F adds, -F takes the first value loaded from the second.
inline void AccuArithmetic(int n, const DecodedLine& d, LinePairs& c) {
  ProcessImageRecord& P = ProcessImage;
  CarryRlo(n, d, c);
  bool acts = OwnRlo(c) == 1;
  uint16_t r = static_cast<uint16_t>(d.first == FirstOp::Subtract ? c.accu2 - c.accu1 : c.accu1 + c.accu2);
  c.accu1 = acts ? r : c.accu1;
  c.accuState = acts ? 1 : c.accuState;
  P.Accu1 = c.accu1;
  P.AccuState = c.accuState;
}

// Which of "first below", "equal" and "first above" (bits 0, 1, 2) each
// comparison holds for, by its first-group handler.
inline uint8_t RelationHolds(FirstOp op) {
  switch (op) {
    case FirstOp::CompareEqual: return 0b010;
    case FirstOp::CompareNotEqual: return 0b101;
    case FirstOp::CompareGreater: return 0b100;
    case FirstOp::CompareLess: return 0b001;
    case FirstOp::CompareGreaterEqual: return 0b110;
    case FirstOp::CompareLessEqual: return 0b011;
    default: return 0;
  }
}
// Comparisons are unsigned and act only on two loaded values; they write
// only RloIn of the next line.
inline void AccuCompare(int n, const DecodedLine& d, LinePairs& c) {
  uint8_t state = c.accuState > 2 ? 0 : c.accuState;
  bool acts = state == 2;
  uint16_t a = c.accu1, b = c.accu2;
  int side = (a >= b ? 1 : 0) + (a > b ? 1 : 0);
  uint8_t holds = static_cast<uint8_t>(RelationHolds(d.first) >> side & 1);
  logic_detail::SetNextIn(n, c, acts ? holds : c.nextIn);
  c.accuState = acts ? 0 : state;
  ProcessImage.AccuState = c.accuState;
}

// T AB, T MB: only the low eight bits of Accu1, written without regard to
// the latches; elements beyond the image are not written.
inline void TransferByte(int n, const DecodedLine& d, LinePairs& c) {
  CarryRlo(n, d, c);
  bool acts = OwnRlo(c) == 1 && c.accuState == 1;
  uint8_t v = static_cast<uint8_t>(c.accu1 & 0xFF);
  if (std::endian::native == std::endian::little && d.byteMask == 0xFF) {
    // The eight elements as they are, or as Accu1 sets them.
    uint64_t old;
    std::memcpy(&old, d.bit, 8);
    uint64_t x = (v * 0x0101010101010101ULL) & 0x8040201008040201ULL;
    x = ((x + 0x7F7F7F7F7F7F7F7FULL) >> 7) & 0x0101010101010101ULL;
    x = acts ? x : old;
    std::memcpy(d.bit, &x, 8);
  } else if (acts) {
    ElementsOfByte(d, v);
  }
  c.accuState = acts ? 0 : c.accuState;
  ProcessImage.AccuState = c.accuState;
}

// S Z k (after its result was passed on): the counter takes Accu1.
inline void CounterPresetFromAccu(const DecodedLine& d, LinePairs& c) {
  if (OwnRlo(c) != 1 || c.accuState != 1) return;
  int32_t k = d.number;
  if (k >= 1 && k <= CounterCount) ProcessImage.CounterValue[k] = c.accu1;
  c.accuState = 0;
  ProcessImage.AccuState = 0;
}
