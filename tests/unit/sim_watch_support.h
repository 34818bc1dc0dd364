// Shared by the tests of watching a run: the keys by scan code, one key
// served per poll point, and the run screen read back as text.
#pragma once
#include <string>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/video.h"
#include "runscreen/halt_mark.h"
#include "runtime/stepping.h"
#include "tests/unit/sim_support.h"

namespace watch {
constexpr uint8_t F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67;
constexpr uint8_t Home = 71, PgUp = 73, PgDn = 81, Right = 77, Left = 75;

// One extended key, served at the next poll point (the end of the scan
// running) or by the next held step.
inline void Press(uint8_t scan) {
  PlatScriptKey(0, scan);
  RunToPollPoint();
}
inline void Type(uint8_t ch) {
  PlatScriptKey(ch, 0);
  RunToPollPoint();
}
// Steps until the run holds again after F7 or F8 (a bound keeps a fault
// from hanging the test).
inline void UntilHeld() {
  for (int i = 0; i < 100000 && !ExecutionHeld(); ++i) RunStep();
}
inline void StepOneScan() {
  Press(F7);
  UntilHeld();
}
inline void StepOneLine() {
  Press(F8);
  UntilHeld();
}

inline uint8_t Ch(int r, int c) { return VideoPages[0].ch[r][c]; }
inline uint8_t Attr(int r, int c) { return VideoPages[0].attr[r][c]; }
// Columns from..to of row r as CP437 bytes.
inline std::string RowText(int r, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(Ch(r, c));
  return s;
}
}  // namespace watch
