#include "core/number.h"

#include "core/store.h"

bool ReadNumber(const uint8_t* s, int n, int32_t* value) {
  int i = 0;
  while (i < n && s[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < n && s[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= n) return false;
  // Hexadecimal digits give a 32-bit pattern ($FFFFFFFF is -1); a decimal
  // number must fit the signed range.
  const int64_t limit = base == 16 ? 0xFFFFFFFFLL : (negative ? 0x80000000LL : 0x7FFFFFFFLL);
  int64_t v = 0;
  for (; i < n; ++i) {
    uint8_t c = s[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      return false;
    v = v * base + d;
    if (v > limit) return false;
  }
  if (v > 0x7FFFFFFFLL) v -= 0x100000000LL;
  if (negative) v = -v;
  // Only "-$80000000" can leave the range here; it wraps back into it.
  if (v > 0x7FFFFFFFLL) v -= 0x100000000LL;
  *value = static_cast<int32_t>(v);
  return true;
}

bool ReadNumberField(const ProgramLine& line, int32_t* value) {
  return ReadNumber(line.ch + 6, 5, value);
}

int32_t NumberFieldValue(const ProgramLine& line) {
  int32_t v = 0;
  return ReadNumberField(line, &v) ? v : 0;
}

uint16_t ConstantOfNumber(int32_t number) { return static_cast<uint16_t>(static_cast<uint32_t>(number) & 0xFFFFu); }
