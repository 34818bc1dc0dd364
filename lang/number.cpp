#include "lang/number.h"

#include "shell/store.h"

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
    if (v > 0x80000000LL) return false;
  }
  if (negative) v = -v;
  if (v > 0x7FFFFFFFLL) {
    // Hexadecimal values up to $FFFFFFFF wrap into the negative range, as a
    // 32-bit reading does; decimal ones beyond the range do not read.
    if (base != 16) return false;
    v -= 0x100000000LL;
  }
  *value = static_cast<int32_t>(v);
  return true;
}

bool ReadNumberField(const ProgramLine& line, int32_t* value) {
  return ReadNumber(line.ch + 6, 5, value);
}
