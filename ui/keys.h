// Every key the programs tell apart, named once: the character codes of
// the ordinary keys and the scan codes of the extended ones (the byte the
// second read gives after a 0), and the whole key as KbdTake answers it.
#pragma once
#include <cstdint>

// Character codes.
inline constexpr uint8_t KeyCtrlC = 3;
inline constexpr uint8_t KeyBackspace = 8;
inline constexpr uint8_t KeyTab = 9;
inline constexpr uint8_t KeyEnter = 13;
inline constexpr uint8_t KeyEsc = 27;
inline constexpr uint8_t KeySpace = 32;

// Scan codes of the extended keys.
inline constexpr uint8_t ScanAltE = 18;
inline constexpr uint8_t ScanAltA = 30;
inline constexpr uint8_t ScanAltS = 31;
inline constexpr uint8_t ScanAltD = 32;  // the same byte as Space: the run screen takes it as Space
inline constexpr uint8_t ScanAltH = 35;
inline constexpr uint8_t ScanF1 = 59;
inline constexpr uint8_t ScanF2 = 60;
inline constexpr uint8_t ScanF3 = 61;
inline constexpr uint8_t ScanF4 = 62;
inline constexpr uint8_t ScanF5 = 63;
inline constexpr uint8_t ScanF6 = 64;
inline constexpr uint8_t ScanF7 = 65;
inline constexpr uint8_t ScanF8 = 66;
inline constexpr uint8_t ScanF9 = 67;
inline constexpr uint8_t ScanF10 = 68;
inline constexpr uint8_t ScanHome = 71;
inline constexpr uint8_t ScanUp = 72;
inline constexpr uint8_t ScanPgUp = 73;
inline constexpr uint8_t ScanLeft = 75;
inline constexpr uint8_t ScanRight = 77;
inline constexpr uint8_t ScanEnd = 79;
inline constexpr uint8_t ScanDown = 80;
inline constexpr uint8_t ScanPgDn = 81;
inline constexpr uint8_t ScanIns = 82;
inline constexpr uint8_t ScanDel = 83;
inline constexpr uint8_t ScanCtrlPgDn = 118;
inline constexpr uint8_t ScanCtrlPgUp = 132;

// One whole key: an ordinary key's character (scan 0), or for an extended
// key ch 0 and its scan code.
struct Key {
  uint8_t ch = 0;
  uint8_t scan = 0;
  constexpr bool Extended() const { return ch == 0; }
  constexpr bool Is(uint8_t c) const { return ch == c && ch != 0; }
  constexpr bool IsScan(uint8_t s) const { return ch == 0 && scan == s; }
};

// The next key whole, both bytes of an extended one at once (a scan code a
// KbdRead left pending comes first). Only when KbdPressed or a code is
// pending; otherwise it waits as KbdRead does.
Key KbdTake();
