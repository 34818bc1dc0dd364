/*
 * Builds and reshapes counted strings by value: each function returns a new Text and leaves its
 * argument as it was.
 */
#include "platform/text.h"

Text MakeText(const uint8_t* bytes, int len) {
  Text t;
  if (len < 0) len = 0;
  if (len > 255) len = 255;
  for (int i = 0; i < len; ++i) t.ch[i] = bytes[i];
  t.len = static_cast<uint8_t>(len);
  return t;
}

Text NumberText(long value, int width) {
  char digits[24];
  int n = 0;
  bool negative = value < 0;
  // Negating as unsigned keeps the lowest long from overflowing.
  unsigned long v = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (negative) digits[n++] = '-';
  Text t;
  // The digits lie in reverse, sign last, so n is the full length: -42 in width 5 gets two blanks,
  // then is read backwards.
  for (int i = n; i < width && t.len < 255; ++i) t.Append(' ');
  while (n > 0) t.Append(static_cast<uint8_t>(digits[--n]));
  return t;
}

uint8_t UpperChar(uint8_t c) { return Cp437Upper(c); }

Text UpperText(const Text& t) {
  Text r = t;
  for (int i = 0; i < r.len; ++i) r.ch[i] = UpperChar(r.ch[i]);
  return r;
}

Text TrimRight(const Text& t) {
  Text r = t;
  while (r.len > 0 && r.ch[r.len - 1] == ' ') --r.len;
  return r;
}

Text TrimLeft(const Text& t) {
  if (t.len == 0) return t;
  int first = 0;
  while (first < t.len - 1 && t.ch[first] == ' ') ++first;
  return MakeText(t.ch + first, t.len - first);
}
