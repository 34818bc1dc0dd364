/*
 * Holds chosen inputs and outputs at 1 or 0 by writing their values back into the process image:
 * inputs after the port exchange, outputs after a line has run. CycleForceUnderArrow sets the
 * states, at the place where SwitchArrowRow and MoveOutputArrow have put the arrow. Both rows
 * share InputPointer for the column, and ArrowOnOutputs tells which row is meant. The two counts
 * of forced elements must match the arrays, because the apply functions return at once on a count
 * of 0.
 */
#include "sim/forcing.h"

#include "sim/run_screen.h"
#include "ui/input.h"
#include "ui/screen.h"

Force InputForce[IoCount + 1];
Force OutputForce[IoCount + 1];
bool ArrowOnOutputs = false;

namespace {
constexpr uint8_t RuleCharacter = 205;
constexpr uint8_t UpArrow = 24;
constexpr uint8_t DownArrow = 25;

// How many elements are forced: most steps find none and do nothing more.
int forcedInputs = 0;
int forcedOutputs = 0;

// None gives 0 just like Zero, so callers rule it out first.
uint8_t ForcedValue(Force f) { return f == Force::One ? 1 : 0; }
uint8_t ForcedAttribute(Force f) { return f == Force::One ? ForcedOnAttribute : ForcedOffAttribute; }

uint8_t StateAttribute(uint8_t value) { return value == 1 ? OnAttribute : OffAttribute; }

void ArrowCell(uint8_t row, uint8_t ch) {
  MouseHide();
  ScrPutCellAt(static_cast<uint8_t>(InputPointer + 5), row, ch, OffAttribute, 0, 1);
  MouseShow();
}

Force Next(Force f) {
  switch (f) {
    case Force::None: return Force::One;
    case Force::One: return Force::Zero;
    case Force::Zero: return Force::None;
  }
  return Force::None;
}
}  // namespace

void ResetForcing() {
  for (int n = 0; n <= IoCount; ++n) InputForce[n] = OutputForce[n] = Force::None;
  forcedInputs = forcedOutputs = 0;
  ArrowOnOutputs = false;
}

bool AnyForced() { return forcedInputs + forcedOutputs != 0; }

void ApplyInputForces() {
  if (forcedInputs == 0) return;
  for (int n = 1; n <= IoCount; ++n) {
    Force f = InputForce[n];
    if (f == Force::None) continue;
    uint8_t v = ForcedValue(f);
    if (ProcessImage.Input[n] == v) continue;
    ProcessImage.Input[n] = v;
    // A click (or the port) changed it; the click also drew the label.
    uint8_t ch, attr;
    ScrReadCell(0, static_cast<uint8_t>(LabelColumn(n)), InputLabelRow, &ch, &attr);
    if (attr != ForcedAttribute(f)) ShowIoLabel(n, InputLabelRow, ForcedAttribute(f));
  }
}

void ApplyOutputForces() {
  if (forcedOutputs == 0) return;
  for (int n = 1; n <= IoCount; ++n)
    if (OutputForce[n] != Force::None) ProcessImage.Output[n] = ForcedValue(OutputForce[n]);
}

void SwitchArrowRow() {
  // The old arrow goes first, while ArrowOnOutputs still names its row.
  ArrowCell(ArrowOnOutputs ? OutputArrowRow : InputArrowRow, RuleCharacter);
  ArrowOnOutputs = !ArrowOnOutputs;
  ArrowCell(ArrowOnOutputs ? OutputArrowRow : InputArrowRow, ArrowOnOutputs ? DownArrow : UpArrow);
}

void MoveOutputArrow(uint8_t scan) {
  int n = InputAtPointer(InputPointer);
  // The arrow wraps: right from IoCount goes to 1, left from 1 to IoCount.
  if (scan == 77)
    n = n == IoCount ? 1 : n + 1;
  else if (scan == 75)
    n = n == 1 ? IoCount : n - 1;
  else
    return;
  // ArrowCell draws at InputPointer, so the old cell must be cleared before the pointer moves.
  ArrowCell(OutputArrowRow, RuleCharacter);
  InputPointer = PointerOfInput(n);
  ArrowCell(OutputArrowRow, DownArrow);
}

void CycleForceUnderArrow() {
  int n = InputAtPointer(InputPointer);
  if (n < 1 || n > IoCount) return;
  if (ArrowOnOutputs) {
    Force f = Next(OutputForce[n]);
    // Taken before the array changes: None to One adds 1 - 0 = 1, One to Zero 1 - 1 = 0, Zero to
    // None 0 - 1 = -1.
    forcedOutputs += (f != Force::None) - (OutputForce[n] != Force::None);
    OutputForce[n] = f;
    if (f != Force::None) ProcessImage.Output[n] = ForcedValue(f);
    // What the label shows now, so that the output redraw only follows
    // the program again once the force is gone.
    OutputShown[n] = ProcessImage.Output[n] == 1 ? 1 : 0;
    ShowIoLabel(n, OutputLabelRow, f != Force::None ? ForcedAttribute(f) : StateAttribute(OutputShown[n]));
  } else {
    Force f = Next(InputForce[n]);
    forcedInputs += (f != Force::None) - (InputForce[n] != Force::None);
    InputForce[n] = f;
    // A released input keeps its last forced 0 until something else writes it.
    if (f != Force::None) ProcessImage.Input[n] = ForcedValue(f);
    ShowIoLabel(n, InputLabelRow, f != Force::None ? ForcedAttribute(f) : StateAttribute(ProcessImage.Input[n]));
  }
}

bool ForcedInputUnderArrow() {
  // False here does not let Space through under the outputs; SpaceSwitchesNothing tests
  // ArrowOnOutputs as well.
  if (ArrowOnOutputs) return false;
  int n = InputAtPointer(InputPointer);
  return n >= 1 && n <= IoCount && InputForce[n] != Force::None;
}
