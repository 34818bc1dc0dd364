/*
 * Converts text between code page 437 bytes and UTF-8, one character at a time through Unicode
 * code points. Cp437TextToUtf8 and Utf8ToCp437Text give up with -1 when something does not fit or
 * has no counterpart, while Utf8ToCp437Lossy puts "?" instead and stops at a full buffer. Both
 * readers of UTF-8 advance by the length DecodeUtf8 returns.
 */
#include "platform/cp437.h"

#include <cstring>

int Cp437ToUtf8(uint8_t code, char* out) {
  char32_t cp = Cp437ToUnicode[code];
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  // U+2588, for example, becomes E2 96 88.
  out[0] = static_cast<char>(0xE0 | (cp >> 12));
  out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (cp & 0x3F));
  return 3;
}

// Returns the bytes consumed, or 0 when the input ends inside a sequence; cp is then left unset.
int DecodeUtf8(const uint8_t* s, size_t n, char32_t* cp) {
  if (n == 0) return 0;
  uint8_t b = s[0];
  int len;
  char32_t value;
  if (b < 0x80) {
    *cp = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    len = 2;
    value = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3;
    value = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4;
    value = b & 0x07;
  } else {
    *cp = 0xFFFD;
    return 1;
  }
  for (int i = 1; i < len; ++i) {
    if (static_cast<size_t>(i) >= n) return 0;
    if ((s[i] & 0xC0) != 0x80) {
      *cp = 0xFFFD;
      // The offending byte is not consumed: E2 41 yields U+FFFD with length 1, and the next call
      // reads 41 as "A".
      return i;
    }
    value = (value << 6) | (s[i] & 0x3F);
  }
  *cp = value;
  return len;
}

int Cp437TextToUtf8(const uint8_t* text, size_t len, char* out, size_t outCap) {
  size_t w = 0;
  for (size_t i = 0; i < len; ++i) {
    char buf[4];
    int k = Cp437ToUtf8(text[i], buf);
    // The extra 1 keeps room for the terminator.
    if (w + static_cast<size_t>(k) + 1 > outCap) return -1;
    std::memcpy(out + w, buf, static_cast<size_t>(k));
    w += static_cast<size_t>(k);
  }
  if (w + 1 > outCap) return -1;
  out[w] = 0;
  return static_cast<int>(w);
}

// The result is a byte count without a terminator; after -1, out may hold a converted beginning.
int Utf8ToCp437Text(const char* utf8, uint8_t* out, size_t outCap) {
  const uint8_t* s = reinterpret_cast<const uint8_t*>(utf8);
  size_t n = std::strlen(utf8);
  size_t r = 0, w = 0;
  while (r < n) {
    char32_t cp;
    int k = DecodeUtf8(s + r, n - r, &cp);
    if (k == 0) return -1;
    r += static_cast<size_t>(k);
    int code = UnicodeToCp437(cp);
    if (code < 0 || w >= outCap) return -1;
    out[w++] = static_cast<uint8_t>(code);
  }
  return static_cast<int>(w);
}

size_t Utf8ToCp437Lossy(const uint8_t* s, size_t n, uint8_t* out, size_t outCap) {
  size_t r = 0, w = 0;
  while (r < n && w < outCap) {
    char32_t cp;
    int k = DecodeUtf8(s + r, n - r, &cp);
    // A character cut off at the end is no character either: dropping it
    // would leave a shorter name that may well exist.
    if (k == 0) {
      // Takes the whole remainder, so a cut-off tail becomes a single "?" and the loop ends.
      k = static_cast<int>(n - r);
      cp = 0xFFFD;
    }
    r += static_cast<size_t>(k);
    // Control characters become "?" whatever the table holds for them.
    int code = cp < 0x20 ? -1 : UnicodeToCp437(cp);
    out[w++] = code < 0 ? static_cast<uint8_t>('?') : static_cast<uint8_t>(code);
  }
  return w;
}
