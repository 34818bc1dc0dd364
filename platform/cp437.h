// Code page 437: the character set of the PC text screen, of the program
// lines and of file names inside the programs. Everything outside (terminal,
// file names on disk, printer jobs) speaks UTF-8; the conversion happens here.
#pragma once
#include <cstddef>
#include <cstdint>

// Unicode code point of each CP437 code as the PC screen shows it
// (1..31 and 127 are the graphic glyphs, not control characters).
inline constexpr char32_t Cp437ToUnicode[256] = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// CP437 code of a Unicode code point, or -1 when it has none. Printable
// ASCII maps to itself; the glyphs of 1..31 and 127 map back to their codes.
constexpr int UnicodeToCp437(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
  for (int i = 1; i < 256; ++i)
    if (Cp437ToUnicode[i] == cp && i != 0x20) return i;
  if (cp == U'\u03B2') return 0xE1;  // Greek beta, often typed for sharp s
  return -1;
}

// Upper case as DOS knew it: "a".."z" and the umlauts ä, ü, ö (132, 129,
// 148) become "A".."Z", Ä, Ü, Ö (142, 154, 153); everything else stays.
constexpr uint8_t Cp437Upper(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  if (c == 132) return 142;
  if (c == 129) return 154;
  if (c == 148) return 153;
  return c;
}

// Appends the UTF-8 form of one CP437 code to out (at most 3 bytes);
// returns the number of bytes written.
int Cp437ToUtf8(uint8_t code, char* out);

// Decodes one UTF-8 sequence from s (length n). Returns the number of bytes
// consumed (0 when the sequence is incomplete, so the caller waits for more);
// *cp receives the code point, or U+FFFD for a malformed sequence.
int DecodeUtf8(const uint8_t* s, size_t n, char32_t* cp);

// Converts CP437 bytes to a UTF-8 string (outCap includes the terminating 0);
// returns the length written, or -1 when it does not fit.
int Cp437TextToUtf8(const uint8_t* text, size_t len, char* out, size_t outCap);

// Converts a UTF-8 string to CP437 bytes. Returns the number of bytes
// written, or -1 when a character has no CP437 form or the text does not fit.
int Utf8ToCp437Text(const char* utf8, uint8_t* out, size_t outCap);

// A UTF-8 text from outside (a command-line argument) as CP437: every
// character without a CP437 form, control characters and malformed or
// cut-off sequences included, becomes "?". Writes at most outCap bytes and
// returns how many it wrote.
size_t Utf8ToCp437Lossy(const uint8_t* s, size_t n, uint8_t* out, size_t outCap);
