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

// The shared step of all loads: a first value into Accu1, a second into
// Accu2; a third is ignored until something consumes them.
inline void AccuLoad(uint16_t v) {
  ProcessImageRecord& P = ProcessImage;
  if (P.AccuState == 1) {
    P.Accu2 = v;
    P.AccuState = 2;
  }
  if (P.AccuState == 0) {
    P.Accu1 = v;
    P.AccuState = 1;
  }
}

// Loads pass a 1 on to the next line and load only under a result of 1.
inline void ConditionalLoad(int n, LinePairs& c, uint16_t value) {
  if (c.in == 1) logic_detail::SetNextIn(n, c, 1);
  if (OwnRlo(c) == 1) AccuLoad(value);
}

inline void LoadConstant(int n, const DecodedLine& d, LinePairs& c) { ConditionalLoad(n, c, d.constant); }

inline void LoadCounter(int n, const DecodedLine& d, LinePairs& c) {
  int32_t k = d.number;
  ConditionalLoad(n, c, k >= 1 && k <= CounterCount ? ProcessImage.CounterValue[k] : 0);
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

inline void LoadByte(int n, const DecodedLine& d, LinePairs& c) { ConditionalLoad(n, c, ByteOfElements(d)); }

inline void AccuAdd(int n, const DecodedLine& d, LinePairs& c) {
  CarryRlo(n, d, c);
  if (OwnRlo(c) != 1) return;
  ProcessImage.Accu1 = static_cast<uint16_t>(ProcessImage.Accu1 + ProcessImage.Accu2);
  ProcessImage.AccuState = 1;
}

// The second value loaded minus the first.
inline void AccuSubtract(int n, const DecodedLine& d, LinePairs& c) {
  CarryRlo(n, d, c);
  if (OwnRlo(c) != 1) return;
  ProcessImage.Accu1 = static_cast<uint16_t>(ProcessImage.Accu2 - ProcessImage.Accu1);
  ProcessImage.AccuState = 1;
}

// Comparisons are unsigned and act only on two loaded values; they write
// only RloIn of the next line.
enum class Relation : uint8_t { Equal, NotEqual, Greater, Less, GreaterEqual, LessEqual };
inline void AccuCompare(int n, LinePairs& c, Relation relation) {
  ProcessImageRecord& P = ProcessImage;
  if (P.AccuState > 2) P.AccuState = 0;
  if (P.AccuState != 2) return;
  uint16_t a = P.Accu1, b = P.Accu2;
  bool holds = false;
  switch (relation) {
    case Relation::Equal: holds = a == b; break;
    case Relation::NotEqual: holds = a != b; break;
    case Relation::Greater: holds = a > b; break;
    case Relation::Less: holds = a < b; break;
    case Relation::GreaterEqual: holds = a >= b; break;
    case Relation::LessEqual: holds = a <= b; break;
  }
  logic_detail::SetNextIn(n, c, holds ? 1 : 0);
  P.AccuState = 0;
}

// T AB, T MB: only the low eight bits of Accu1, written without regard to
// the latches; elements beyond the image are not written.
inline void TransferByte(int n, const DecodedLine& d, LinePairs& c) {
  CarryRlo(n, d, c);
  if (OwnRlo(c) != 1 || ProcessImage.AccuState != 1) return;
  ElementsOfByte(d, static_cast<uint8_t>(ProcessImage.Accu1 & 0xFF));
  ProcessImage.AccuState = 0;
}

// S Z k (after its result was passed on): the counter takes Accu1.
inline void CounterPresetFromAccu(const DecodedLine& d, const LinePairs& c) {
  if (OwnRlo(c) != 1 || ProcessImage.AccuState != 1) return;
  int32_t k = d.number;
  if (k >= 1 && k <= CounterCount) ProcessImage.CounterValue[k] = ProcessImage.Accu1;
  ProcessImage.AccuState = 0;
}
