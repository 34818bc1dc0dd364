/*
 * Moves the run screen's arrow between and along the label rows and cycles the force of the
 * element above or below it. Both rows share InputPointer, so the arrow keeps its column when it
 * changes rows. The element's number is worked out from that pointer each time, not stored.
 */
#include "runscreen/force_marks.h"

#include "runscreen/run_screen.h"
#include "runtime/commands.h"
#include "ui/keys.h"
#include "ui/input.h"
#include "ui/screen.h"

ForceMarksState ForceMarks;
// Bound to the field itself: the reset assigns into the same struct, so this name stays valid.
bool& ArrowOnOutputs = ForceMarks.arrowOnOutputs;

namespace {
constexpr uint8_t RuleCharacter = 205;
constexpr uint8_t UpArrow = 24;
constexpr uint8_t DownArrow = 25;

uint8_t ForcedAttribute(Force f) { return f == Force::One ? ForcedOnAttribute : ForcedOffAttribute; }

uint8_t StateAttribute(uint8_t value) { return value == 1 ? OnAttribute : OffAttribute; }

void ArrowCell(uint8_t row, uint8_t ch) {
  MouseHide();
  ScrPutCellAt(static_cast<uint8_t>(InputPointer + 5), row, ch, OffAttribute, 0, 1);
  MouseShow();
}
}  // namespace

void ResetForceArrow() { ForceMarks = {}; }

void SwitchArrowRow() {
  // The old arrow is erased before the flag flips, because the flag chooses the row.
  ArrowCell(ArrowOnOutputs ? OutputArrowRow : InputArrowRow, RuleCharacter);
  ArrowOnOutputs = !ArrowOnOutputs;
  ArrowCell(ArrowOnOutputs ? OutputArrowRow : InputArrowRow, ArrowOnOutputs ? DownArrow : UpArrow);
}

void MoveOutputArrow(uint8_t scan) {
  // The ends wrap: Right from IoCount goes to 1, Left from 1 to IoCount.
  int n = InputAtPointer(InputPointer);
  if (scan == ScanRight)
    n = n == IoCount ? 1 : n + 1;
  else if (scan == ScanLeft)
    n = n == 1 ? IoCount : n - 1;
  else
    return;
  // Erased first, since ArrowCell takes its column from InputPointer.
  ArrowCell(OutputArrowRow, RuleCharacter);
  InputPointer = PointerOfInput(n);
  ArrowCell(OutputArrowRow, DownArrow);
}

void CycleForceUnderArrow() {
  int n = InputAtPointer(InputPointer);
  if (n < 1 || n > IoCount) return;
  if (ArrowOnOutputs) {
    Force f = RuntimeCycleForce(true, n);
    // What the label shows now, so that the output redraw only follows
    // the program again once the force is gone.
    OutputShown[n] = ProcessImage.Output[n] == 1 ? 1 : 0;
    // A force that cycled back to None gives the label its plain on or off colour again.
    ShowIoLabel(n, OutputLabelRow, f != Force::None ? ForcedAttribute(f) : StateAttribute(OutputShown[n]));
  } else {
    Force f = RuntimeCycleForce(false, n);
    ShowIoLabel(n, InputLabelRow, f != Force::None ? ForcedAttribute(f) : StateAttribute(ProcessImage.Input[n]));
  }
}

bool ForcedInputUnderArrow() {
  if (ArrowOnOutputs) return false;
  int n = InputAtPointer(InputPointer);
  return n >= 1 && n <= IoCount && InputForce[n] != Force::None;
}
