// Shared by the simulator's tests: programs written compactly and turned
// into canonical lines, and a headless run driven step by step.
#pragma once
#include <initializer_list>

#include "controller/engine.h"
#include "core/process_image.h"
#include "core/store.h"
#include "platform/platform.h"
#include "runscreen/run_loop.h"
#include "tests/unit/fresh_state.h"

// "U E 1", "L KT 10", "U(", ">=F": operation, operand letters, number, as
// the checker leaves them (operation in columns 1..3, operand in 4..5,
// number right-aligned to column 11).
inline ProgramLine CanonicalLine(const char* s) {
  ProgramLine line;
  const char* tokens[3] = {};
  int lengths[3] = {};
  int count = 0;
  for (const char* p = s; *p && count < 3;) {
    while (*p == ' ') ++p;
    if (!*p) break;
    tokens[count] = p;
    while (*p && *p != ' ') ++p;
    lengths[count] = static_cast<int>(p - tokens[count]);
    ++count;
  }
  for (int i = 0; i < lengths[0] && i < 4; ++i) line.Set(1 + i, static_cast<uint8_t>(tokens[0][i]));
  int next = 1;
  if (count > 1 && tokens[1][0] >= 'A' && tokens[1][0] <= 'Z') {
    for (int i = 0; i < lengths[1] && i < 2; ++i) line.Set(4 + i, static_cast<uint8_t>(tokens[1][i]));
    next = 2;
  }
  if (count > next)
    for (int i = 0; i < lengths[next] && i < 5; ++i)
      line.Set(11 - lengths[next] + 1 + i, static_cast<uint8_t>(tokens[next][i]));
  return line;
}

inline void LoadProgram(std::initializer_list<const char*> lines) {
  ClearStore();
  LineNumber n = 0;
  for (const char* s : lines) StoreLine(++n) = CanonicalLine(s);
  LastLine = n;
}


// Steps until the "PE" line has run.
inline void RunScan() {
  do RunStep();
  while (LineCounter != 0);
}

inline void RunScans(int count) {
  for (int i = 0; i < count; ++i) RunScan();
}
