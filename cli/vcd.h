// A Value Change Dump of a run over controller time, to be opened in
// GTKWave or PulseView: every input and output, and the flags, timers and
// counters the program names, sampled after every scan. Timer and counter
// values are written as sixteen 1-bit signals each (T1[15] .. T1[0]): the
// sigrok readers (sigrok-cli, PulseView) stop at the first wider vector,
// and GTKWave combines the bits into the number again. With vectors set,
// each value is one 16-bit vector instead, for GTKWave alone. The time unit is
// the microsecond, so every cycle falls on a whole unit, and the file
// carries no date: the same run gives the same file byte for byte.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/operand_names.h"
#include "cli/program_facts.h"

struct VcdSignal {
  OperandRef operand;
  std::string id;  // the dump's short name for it
  int width = 1;   // 1 for a bit, 16 for a timer or counter value
  int bit = -1;    // 0..15: this one bit of a timer or counter value
};

struct VcdDump {
  std::FILE* file = nullptr;
  std::vector<VcdSignal> signals;
  std::vector<uint32_t> last;  // the values of the last sample
  std::string pending;         // written in large pieces
  uint64_t stamp = 0;          // the last time written
  bool sampled = false;
  bool failed = false;
};

// The signals of a program: E1..E26, A1..A26, then what the facts name.
std::vector<VcdSignal> VcdSignalsOf(const ProgramFacts& facts, bool vectors = false);
// Creates the file and writes the header; false with a German reason. A
// path that names one of the files in keep (the program, the scenarios) is
// refused, so a slip on the command line cannot destroy them.
bool VcdOpen(VcdDump& dump, const std::string& path, std::vector<VcdSignal> signals,
             const std::vector<std::string>& keep, std::string* problem);
// The values now at controller time micros: all of them the first time,
// afterwards only those that changed.
void VcdSample(VcdDump& dump, uint64_t micros);
// Marks the end of the run at micros, so that a viewer shows the last
// values for as long as they lasted, and closes the file; false when
// anything could not be written.
bool VcdClose(VcdDump& dump, uint64_t micros);
