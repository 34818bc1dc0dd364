// Counted strings: a length byte followed by at most 255 characters of code
// page 437, as both programs keep their texts. Literals are written in UTF-8
// in the source and become CP437 at compile time through the _cp suffix:
// " Fehlermeldung "_cp, "Ausführen"_cp.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/cp437.h"

struct Text {
  uint8_t len = 0;
  uint8_t ch[255] = {};

  // Character at 1-based position i (1..len), as the algorithms count.
  constexpr uint8_t At(int i) const { return ch[i - 1]; }
  constexpr void Append(uint8_t c) {
    if (len < 255) ch[len++] = c;
  }
  constexpr void Append(const Text& t) {
    for (int i = 0; i < t.len; ++i) Append(t.ch[i]);
  }
  constexpr bool operator==(const Text& o) const {
    if (len != o.len) return false;
    for (int i = 0; i < len; ++i)
      if (ch[i] != o.ch[i]) return false;
    return true;
  }
};

// "Ausführen"_cp: a UTF-8 literal converted to a CP437 counted string. A
// character without a CP437 form stops the compilation.
consteval Text operator""_cp(const char* s, size_t n) {
  Text t;
  size_t i = 0;
  while (i < n) {
    uint8_t b = static_cast<uint8_t>(s[i]);
    char32_t cp;
    int k;
    if (b < 0x80) {
      cp = b;
      k = 1;
    } else if ((b & 0xE0) == 0xC0) {
      cp = ((b & 0x1Fu) << 6) | (static_cast<uint8_t>(s[i + 1]) & 0x3Fu);
      k = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = ((b & 0x0Fu) << 12) | ((static_cast<uint8_t>(s[i + 1]) & 0x3Fu) << 6) |
           (static_cast<uint8_t>(s[i + 2]) & 0x3Fu);
      k = 3;
    } else {
      throw "character outside code page 437";
    }
    int code = cp < 0x20 ? static_cast<int>(cp) : UnicodeToCp437(cp);
    if (code < 0) throw "character outside code page 437";
    if (t.len == 255) throw "text longer than 255 characters";
    t.ch[t.len++] = static_cast<uint8_t>(code);
    i += static_cast<size_t>(k);
  }
  return t;
}

// A counted string of the given bytes (already CP437).
Text MakeText(const uint8_t* bytes, int len);
// The text of a number in decimal, right-aligned in width columns (wider
// numbers take the columns they need), as Pascal's Str(n:width) writes it.
Text NumberText(long value, int width);

// "a".."z" become "A".."Z"; ä (132), ü (129), ö (148) become Ä (142),
// Ü (154), Ö (153); everything else, ß included, stays.
Text UpperText(const Text& t);
uint8_t UpperChar(uint8_t c);
// The text without its trailing blanks; an all-blank text becomes empty.
Text TrimRight(const Text& t);
// The text from its first non-blank character on; an all-blank text is
// reduced to its last blank, an empty text stays empty.
Text TrimLeft(const Text& t);
