/*
 * Runs the accumulator lines of a program: loads, addition, subtraction, comparison, and transfers
 * back into the process image. AccuState links them by counting the values waiting: loads raise it
 * up to 2, arithmetic sets it to 1, and comparisons, transfers and counter presets empty it. A
 * comparison acts on exactly two values, a transfer or preset on exactly one.
 */
#include "core/process_image.h"
#include "sim/convert.h"
#include "sim/engine.h"
#include "sim/handlers.h"
#include "sim/line_fields.h"

namespace {
ProcessImageRecord& P = ProcessImage;

// Loads pass a 1 on to the next line and load only under a result of 1.
template <typename ValueOf>
void ConditionalLoad(int n, ValueOf value) {
  if (P.RloIn[n] == 1) P.RloIn[n + 1] = 1;
  if (LineRlo(n) == 1) AccuLoad(value(EngineLine(n)));
}

void TransferByte(int n, ElementKind kind) {
  CarryRlo(n);
  if (LineRlo(n) != 1 || P.AccuState != 1) return;
  uint8_t bits[8];
  NumberToBits(P.Accu1, bits, 8);
  // Byte k covers elements 8k + 1 to 8k + 8, so byte 3 writes elements 25 to 32.
  int32_t k = LineNumberValue(EngineLine(n));
  // Byte numbers beyond the image hold no element to write.
  if (k >= 0 && k <= FlagCount / 8 + 1)
    for (int j = 1; j <= 8; ++j) SetElementBit(kind, 8 * k + j, bits[j - 1]);
  // The value counts as used even when the byte number was out of range.
  P.AccuState = 0;
}
}  // namespace

void AccuLoad(uint16_t v) {
  // State 1 is tested first; the other way round, one load into empty accumulators would fill
  // both. A third load is dropped.
  if (P.AccuState == 1) {
    P.Accu2 = v;
    P.AccuState = 2;
  }
  if (P.AccuState == 0) {
    P.Accu1 = v;
    P.AccuState = 1;
  }
}

void LoadConstant(int n) {
  ConditionalLoad(n, [](const ProgramLine& l) { return LineConstant(l); });
}

void LoadCounter(int n) {
  ConditionalLoad(n, [](const ProgramLine& l) -> uint16_t {
    int32_t k = LineNumberValue(l);
    return k >= 1 && k <= CounterCount ? P.CounterValue[k] : 0;
  });
}

void LoadInputByte(int n) {
  ConditionalLoad(n, [](const ProgramLine& l) -> uint16_t {
    return ReadImageByte(ElementKind::Input, LineNumberValue(l));
  });
}

void LoadOutputByte(int n) {
  ConditionalLoad(n, [](const ProgramLine& l) -> uint16_t {
    return ReadImageByte(ElementKind::Output, LineNumberValue(l));
  });
}

void LoadFlagByte(int n) {
  ConditionalLoad(n, [](const ProgramLine& l) -> uint16_t {
    return ReadImageByte(ElementKind::Flag, LineNumberValue(l));
  });
}

void AccuAdd(int n) {
  CarryRlo(n);
  if (LineRlo(n) != 1) return;
  P.Accu1 = static_cast<uint16_t>(P.Accu1 + P.Accu2);
  P.AccuState = 1;
}

// The result wraps at 16 bits: loading 5 and then 3 gives 3 - 5 = 65534.
void AccuSubtract(int n) {
  CarryRlo(n);
  if (LineRlo(n) != 1) return;
  // The second value loaded minus the first.
  P.Accu1 = static_cast<uint16_t>(P.Accu2 - P.Accu1);
  P.AccuState = 1;
}

void AccuCompare(int n, Relation relation) {
  if (P.AccuState > 2) P.AccuState = 0;
  if (P.AccuState != 2) return;
  // The first value loaded stands on the left: 7, then 4, holds for Greater.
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
  P.RloIn[n + 1] = holds ? 1 : 0;
  P.AccuState = 0;
}

void TransferOutputByte(int n) { TransferByte(n, ElementKind::Output); }
void TransferFlagByte(int n) { TransferByte(n, ElementKind::Flag); }

void CounterPresetFromAccu(int n) {
  // Relies on the caller having run CarryRlo for this line; unlike TransferByte, it does not do so
  // itself.
  if (LineRlo(n) != 1 || P.AccuState != 1) return;
  int32_t k = LineNumberValue(EngineLine(n));
  if (k >= 1 && k <= CounterCount) P.CounterValue[k] = P.Accu1;
  P.AccuState = 0;
}
