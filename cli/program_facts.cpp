#include "cli/program_facts.h"

#include <algorithm>

#include "controller/line_fields.h"
#include "core/process_image.h"
#include "core/store.h"
#include "lang/line_format.h"

namespace {
void AddElement(std::vector<int>& list, int32_t k, int count) {
  if (k >= 1 && k <= count) list.push_back(static_cast<int>(k));
}

// Byte k of EB, AB or MB covers elements 8k+1 .. 8k+8, within the byte
// numbers the checker allows.
void AddByte(std::vector<int>& list, int32_t k, uint8_t letter, int count) {
  const OperandForm* form = FindOperandForm(letter, 'B');
  if (k < form->lowest || k > form->highest) return;
  for (int j = 1; j <= 8; ++j) AddElement(list, 8 * k + j, count);
}

void Tidy(std::vector<int>& list) {
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
}
}  // namespace

ProgramFacts ReadProgramFacts() {
  ProgramFacts f;
  for (LineNumber n = 1; n <= MaxLines; ++n) {
    const ProgramLine& line = StoreLine(n);
    uint8_t c1 = line.At(1), c4 = line.At(4), c5 = line.At(5);
    if (c1 == 'P' && line.At(2) == 'E') break;
    int32_t k = LineNumberValue(line);
    bool byteLine = c5 == 'B' && (c1 == 'L' || c1 == 'T');
    bool store = c1 == '=' || c1 == 'S' || c1 == 'R';
    // The bit operations name their element by column 4 alone.
    if ((c1 == 'U' || c1 == 'O') && c4 == 'E') AddElement(f.inputsRead, k, IoCount);
    if (c1 == 'L' && c4 == 'E' && c5 == 'B') AddByte(f.inputsRead, k, 'E', IoCount);
    if (store && c4 == 'A') AddElement(f.outputsWritten, k, IoCount);
    if (c1 == 'T' && c4 == 'A' && c5 == 'B') AddByte(f.outputsWritten, k, 'A', IoCount);
    if (store && c4 == 'M') AddElement(f.flagsWritten, k, FlagCount);
    if (c1 == 'T' && c4 == 'M' && c5 == 'B') AddByte(f.flagsWritten, k, 'M', FlagCount);
    if (c4 == 'M') {
      if (byteLine)
        AddByte(f.flagsUsed, k, 'M', FlagCount);
      else
        AddElement(f.flagsUsed, k, FlagCount);
    }
    if (c4 == 'T') AddElement(f.timersUsed, k, TimerCount);
    if (c4 == 'Z') AddElement(f.countersUsed, k, CounterCount);
  }
  // The timer of L KT is the one of the SE or SI line after it, which
  // names it already; a counter preset names its counter on the S Z line.
  Tidy(f.inputsRead);
  Tidy(f.outputsWritten);
  Tidy(f.flagsWritten);
  Tidy(f.flagsUsed);
  Tidy(f.timersUsed);
  Tidy(f.countersUsed);
  return f;
}
