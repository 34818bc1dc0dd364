// How the engine reads a canonical line when it decodes it: columns 1..11
// and the number in columns 7..11.
#pragma once
#include <cstdint>

#include "core/number.h"
#include "core/store.h"

// Line n of the store; numbers outside 1..4001 name the spare line.
inline const ProgramLine& EngineLine(int n) { return StoreLine(static_cast<LineNumber>(n)); }

// The operand number at full width; a field that does not read gives 0.
inline int32_t LineNumberValue(const ProgramLine& line) { return NumberFieldValue(line); }

// A constant (KF, KT, KZ) as an unsigned 16-bit value: negative and larger
// numbers keep their value modulo 65536.
inline uint16_t LineConstant(const ProgramLine& line) { return ConstantOfNumber(LineNumberValue(line)); }

// Lines whose result a following output line copies: "=", "S", "R", the
// byte transfers, the counting lines and the timer constant.
inline bool IsOutputTypeLine(const ProgramLine& line) {
  uint8_t c1 = line.At(1), c2 = line.At(2), c4 = line.At(4), c5 = line.At(5);
  if (c1 == '=' || c1 == 'S' || c1 == 'R') return true;
  if (c1 == 'T' && c5 == 'B' && (c4 == 'M' || c4 == 'A' || c4 == 'E')) return true;
  if (c1 == 'Z' && c4 == 'Z' && (c2 == 'V' || c2 == 'R')) return true;
  return c1 == 'L' && c4 == 'K' && c5 == 'T';
}
