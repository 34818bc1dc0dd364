// The simulated controller: 26 inputs, 26 outputs, 999 flags, 64 timers and
// 64 counters, the two accumulators, the bracket stack and one result pair
// per program line. One global image lives as long as the program; a run
// resets most of it, but the per-line pairs survive until the program store
// is cleared.
#pragma once
#include <cstdint>

inline constexpr int IoCount = 26;
inline constexpr int FlagCount = 999;
inline constexpr int TimerCount = 64;
inline constexpr int CounterCount = 64;
inline constexpr int BracketSlots = 75;
// Line numbers 0..4001: line 0 is the virtual line before line 1, 4000 and
// 4001 let the last program line write the pair of the line after it.
inline constexpr int RloLines = 4002;

struct BracketEntry {
  uint16_t OpenLine;     // the "U(" or "O(" line; 0 = empty slot
  uint16_t BracketKind;  // 1 "U(", 2 "O(", 0 empty
};

// Element n of every table lives at index n; index 0 of the element tables
// is never used, so a table never needs an offset.
struct ProcessImageRecord {
  uint8_t Input[IoCount + 1];
  uint8_t Output[IoCount + 1];
  uint8_t OutputLatch[IoCount + 1];
  uint8_t Flag[FlagCount + 1];
  uint8_t FlagLatch[FlagCount + 1];
  uint16_t TimerMode[TimerCount + 1];  // 0 idle, 1 on-delay, 2 pulse
  uint8_t TimerOut[TimerCount + 1];
  uint16_t TimerValue[TimerCount + 1];
  uint8_t CountUpEdge[CounterCount + 1];
  uint8_t CountDownEdge[CounterCount + 1];
  uint16_t CounterValue[CounterCount + 1];
  uint8_t RloIn[RloLines];
  uint8_t RloTerm[RloLines];
  BracketEntry BracketStack[BracketSlots + 1];  // slot 0 is never filled
  uint16_t Accu1;
  uint16_t Accu2;
  uint8_t AccuState;  // 0 nothing loaded, 1 Accu1 holds a value, 2 both do
};

extern ProcessImageRecord ProcessImage;

// Every run: inputs, outputs, flags, latches, timers, counters and the
// bracket stack to 0; RloIn 0, RloIn 1 and RloTerm 0 to 1.
void ResetProcessImage();
// Both result entries of every line 0..4001 to 0 (whenever the store is
// emptied or replaced).
void ClearRloMarks();

// The kinds of element an operand letter names.
enum class ElementKind : uint8_t { Input, Output, Flag };

// A single element E n, A n or M n. A number outside the element's range
// reads 0 and is never written.
uint8_t ElementBit(ElementKind kind, int32_t n);
void SetElementBit(ElementKind kind, int32_t n, uint8_t value);

// Byte k of EB, AB or MB: element 8k+j is bit j-1. Elements that do not
// exist (flag 1000 of MB 124, anything beyond E26 or A26) read 0 and are
// not written.
uint8_t ReadImageByte(ElementKind kind, int32_t k);
void WriteImageByte(ElementKind kind, int32_t k, uint8_t value);

// LineRlo n: 1 when RloIn n or RloTerm n is 1; 0 for a number outside 0..4001.
inline uint8_t LineRlo(int32_t n) {
  if (n < 0 || n >= RloLines) return 0;
  return (ProcessImage.RloIn[n] == 1 || ProcessImage.RloTerm[n] == 1) ? 1 : 0;
}
