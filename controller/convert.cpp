/*
 * Turns numbers into digit texts and back, and moves groups of bits by way of those texts.
 * BitsToByte builds a "b" text, which ReadValue sums through RadixToInt and IntToRadix writes in
 * decimal; NumberToBits goes from decimal to binary text. Nothing is kept between calls.
 */
#include "controller/convert.h"

#include <cmath>

#include "core/number.h"

namespace {
constexpr uint8_t DigitTable[17] = "0123456789ABCDEF";

int DigitValue(uint8_t c) {
  for (int i = 0; i < 16; ++i)
    if (DigitTable[i] == c) return i;
  return -1;
}

// The integer part of a power as a 32-bit pattern: powers beyond 32 bits
// keep their low 32 bits instead of leaving the integer range.
uint32_t PowerPattern(double p) {
  double whole = std::trunc(p);
  if (!std::isfinite(whole)) return 0;
  double low = std::fmod(whole, 4294967296.0);
  // fmod keeps the sign of its dividend, and a negative double has no defined conversion to
  // uint32_t.
  if (low < 0) low += 4294967296.0;
  return static_cast<uint32_t>(low);
}

int32_t ReadValue(const Text& t) {
  if (t.len == 0) return 0;
  uint8_t first = UpperChar(t.ch[0]);
  if (first >= '0' && first <= '9') {
    int32_t v = 0;
    return ReadNumber(t.ch, t.len, &v) ? v : 0;
  }
  if (first == 'B') {
    Text rest = MakeText(t.ch + 1, t.len - 1);
    return RadixToInt(rest, 2);
  }
  return 0;
}
}  // namespace

Text IntToRadix(int32_t v, int base, int minDigits) {
  Text s;
  if (minDigits <= 0 || base < 2 || base > 16) return s;
  // Digits are produced from the right; 32 bits need at most 31 of them.
  uint8_t digits[32];
  int count = 0;
  while (v > 0) {
    digits[count++] = DigitTable[v % base];
    v /= base;
  }
  // For 5 in base 2 with minDigits 8, count is 3, so five zeros precede 101.
  for (int i = count; i < minDigits && s.len < 255; ++i) s.Append('0');
  while (count > 0) s.Append(digits[--count]);
  return s;
}

int32_t RadixToInt(const Text& t, int base) {
  uint32_t sum = 0;
  for (int i = 0; i < t.len; ++i) {
    uint8_t ch = UpperChar(t.ch[t.len - 1 - i]);
    int32_t d = DigitValue(ch);
    // A digit of -1 becomes 2^32 - 1 and so subtracts its power: "1x" in base 2 gives 2 - 1 = 1.
    sum += static_cast<uint32_t>(d) * PowerPattern(RealPower(base, i));
  }
  return static_cast<int32_t>(sum);
}

double RealPower(double x, int n) {
  if (n < 0) return 1.0 / RealPower(x, -n);
  if (n == 0) return 1.0;
  double p = x;
  for (int i = 1; i < n; ++i) p *= x;
  return p;
}

Text ToDecimalText(const Text& t) { return IntToRadix(ReadValue(t), 10, 9); }
Text ToBinaryText(const Text& t) { return IntToRadix(ReadValue(t), 2, 28); }

uint8_t BitsToByte(const uint8_t bits[8]) {
  Text b;
  b.Append('b');
  for (int j = 8; j >= 1; --j) b.Append(bits[j - 1] ? '1' : '0');
  Text decimal = ToDecimalText(b);
  int32_t v = 0;
  if (!ReadNumber(decimal.ch, decimal.len, &v)) return 0;
  return static_cast<uint8_t>(v);
}

void NumberToBits(int32_t v, uint8_t* bits, int count) {
  Text binary = ToBinaryText(NumberText(v, 0));
  // For v = 6 the text ends in 110, giving bits 0, 1, 1; positions beyond the text's length become
  // 0.
  for (int j = 1; j <= count; ++j)
    bits[j - 1] = j <= binary.len && binary.ch[binary.len - j] == '1' ? 1 : 0;
}
