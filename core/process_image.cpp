#include "core/process_image.h"


ProcessImageRecord ProcessImage;

void ResetProcessImage() {
  ProcessImage.RloIn[0] = 1;
  ProcessImage.RloIn[1] = 1;
  ProcessImage.RloTerm[0] = 1;
  for (int n = 1; n <= IoCount; ++n) {
    ProcessImage.Input[n] = 0;
    ProcessImage.Output[n] = 0;
    ProcessImage.OutputLatch[n] = 0;
  }
  for (int n = 1; n <= FlagCount; ++n) {
    ProcessImage.Flag[n] = 0;
    ProcessImage.FlagLatch[n] = 0;
  }
  for (int n = 1; n <= TimerCount; ++n) {
    ProcessImage.TimerValue[n] = 0;
    ProcessImage.TimerOut[n] = 0;
    ProcessImage.TimerMode[n] = 0;
  }
  for (int n = 1; n <= CounterCount; ++n) {
    ProcessImage.CounterValue[n] = 0;
    ProcessImage.CountUpEdge[n] = 0;
    ProcessImage.CountDownEdge[n] = 0;
  }
  for (int s = 0; s <= BracketSlots; ++s) ProcessImage.BracketStack[s] = {0, 0};
}

void ClearRloMarks() {
  for (int n = 0; n < RloLines; ++n) {
    ProcessImage.RloIn[n] = 0;
    ProcessImage.RloTerm[n] = 0;
  }
}

namespace {
uint8_t* ElementCell(ElementKind kind, int32_t n) {
  switch (kind) {
    case ElementKind::Input:
      return n >= 1 && n <= IoCount ? &ProcessImage.Input[n] : nullptr;
    case ElementKind::Output:
      return n >= 1 && n <= IoCount ? &ProcessImage.Output[n] : nullptr;
    case ElementKind::Flag:
      return n >= 1 && n <= FlagCount ? &ProcessImage.Flag[n] : nullptr;
  }
  return nullptr;
}

// Byte numbers whose elements can exist at all; beyond them every bit is
// missing, and 8k stays far from overflow.
bool ByteNumberPossible(int32_t k) { return k >= 0 && k <= FlagCount / 8 + 1; }
}  // namespace

uint8_t ElementBit(ElementKind kind, int32_t n) {
  const uint8_t* cell = ElementCell(kind, n);
  return cell ? *cell : 0;
}

void SetElementBit(ElementKind kind, int32_t n, uint8_t value) {
  uint8_t* cell = ElementCell(kind, n);
  if (cell) *cell = value ? 1 : 0;
}

// Element 8k+j is bit j-1; the value is the one the conversions of the
// digit texts give ("b" and the bits from the highest element down, read
// as a number), formed here by shifting.
uint8_t ReadImageByte(ElementKind kind, int32_t k) {
  unsigned byte = 0;
  if (ByteNumberPossible(k))
    for (int j = 1; j <= 8; ++j) byte |= static_cast<unsigned>(ElementBit(kind, 8 * k + j)) << (j - 1);
  return static_cast<uint8_t>(byte);
}

void WriteImageByte(ElementKind kind, int32_t k, uint8_t value) {
  if (!ByteNumberPossible(k)) return;
  for (int j = 1; j <= 8; ++j) SetElementBit(kind, 8 * k + j, (value >> (j - 1)) & 1);
}
