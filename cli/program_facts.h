// What a checked program touches, read from its lines 1 to "PE" as the
// engine reads them: which inputs it reads, which outputs and flags it
// writes, which flags, timers and counters it names at all.
#pragma once
#include <vector>

struct ProgramFacts {
  std::vector<int> inputsRead;     // E n of U, UN, O, ON; the bits of L EB
  std::vector<int> outputsWritten; // A n of "=", S, R; the bits of T AB
  std::vector<int> flagsWritten;   // M n of "=", S, R; the bits of T MB
  std::vector<int> flagsUsed;      // every flag a line names, bytes included
  std::vector<int> timersUsed;
  std::vector<int> countersUsed;
};

// Each list ascending, without repeats.
ProgramFacts ReadProgramFacts();
