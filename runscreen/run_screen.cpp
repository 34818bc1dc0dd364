/*
 * Paints the fixed picture of the run screen, turns keys and clicks into input switches, and later
 * redraws the labels that need it. Keys come in through HandleRunKey and clicks through
 * ServeIoClick; a switch from either runs through SwitchInput, which changes the input in the
 * runtime and leaves a code in ToggleCode. RedrawIo uses up that code and compares the outputs
 * with OutputShown. DrawRunScreen fills the whole area, so the arrow has to be drawn after it.
 */
#include "runscreen/run_screen.h"

#include <cstring>

#include "core/globals.h"
#include "runscreen/force_marks.h"
#include "runtime/commands.h"
#include "runtime/plant_run.h"
#include "runtime/run_view.h"
#include "runscreen/coupler_line.h"
#include "runscreen/modbus_run.h"
#include "runscreen/timer_panel.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/screen.h"

RunScreenState RunScreen;
uint8_t& InputPointer = RunScreen.inputPointer;
uint8_t (&OutputShown)[IoCount + 1] = RunScreen.outputShown;
uint8_t& IoMouseWasDown = RunScreen.ioMouseWasDown;
uint8_t& ToggleCode = RunScreen.toggleCode;

namespace {
constexpr uint8_t FrameAttribute = 31;

void Cell(int col, int row, uint8_t ch, uint8_t attr, uint16_t count = 1) {
  ScrSetCursor(0, static_cast<uint8_t>(row), static_cast<uint8_t>(col));
  ScrPutCell(ch, attr, count);
}

// Column of a separator between labels: after E1..E9 every second column,
// after E10 every third.
bool SeparatorColumn(int col) {
  // Columns 6 to 22 follow the one-digit labels E1..E9, columns 25 to 70 the two-digit labels
  // E10..E25: 22 divides E9 (column 21) from E10 (23 and 24).
  if (col >= 6 && col <= 22) return col % 2 == 0;
  if (col >= 25 && col <= 70) return (col - 25) % 3 == 0;
  return false;
}

// Rows 6, 8, 18 and 20: the double rule with tees at the separators.
void Rule(int row, uint8_t tee) {
  Cell(4, row, 204, OffAttribute);
  Cell(5, row, 205, OffAttribute, 68);
  Cell(73, row, 185, OffAttribute);
  for (int col = 6; col <= 70; ++col)
    if (SeparatorColumn(col)) Cell(col, row, tee, OffAttribute);
}

void DrawLabel(int n, int row, uint8_t attr) {
  int col = LabelColumn(n);
  if (n <= 9) {
    Cell(col, row, static_cast<uint8_t>('0' + n), attr);
  } else {
    Cell(col, row, static_cast<uint8_t>('0' + n / 10), attr);
    Cell(col + 1, row, static_cast<uint8_t>('0' + n % 10), attr);
  }
}

void LabelRow(int row) {
  Cell(4, row, 186, OffAttribute);
  Cell(73, row, 186, OffAttribute);
  for (int col = 6; col <= 70; ++col)
    if (SeparatorColumn(col)) Cell(col, row, 186, OffAttribute);
  for (int n = 1; n <= IoCount; ++n) DrawLabel(n, row, OffAttribute);
}

// The code packs number and new state into one byte: input 3 leaves 5 when switched on and 6 when
// off, and RedrawIo gets 3 back from either by (code + 1) / 2.
void SwitchInput(int n) {
  if (n < 1 || n > IoCount) return;
  uint8_t v = RuntimeToggleInput(n);
  ToggleCode = static_cast<uint8_t>(v == 1 ? 2 * n - 1 : 2 * n);
}

// x must equal the left edge of a cell: E12 at column 29 answers to 232 and 240 and to nothing
// between.
bool OnLabelOf(int n, uint16_t x) {
  int col = LabelColumn(n);
  if (x == 8 * col) return true;
  return n >= 10 && x == 8 * (col + 1);
}
}  // namespace

void InitSimulatorFlags() {
  RunScreen = {};
  PortOn = 0;
}

int LabelColumn(int n) { return n <= 9 ? 2 * n + 3 : 3 * n - 7; }

// The pointer is the label's first column less 5: E10 gives 18 for column 23, E11 gives 21 for
// column 26.
uint8_t PointerOfInput(int n) {
  return static_cast<uint8_t>(n <= 10 ? 2 * (n - 1) : 21 + 3 * (n - 11));
}

int InputAtPointer(uint8_t p) { return p <= 18 ? p / 2 + 1 : (p - 21) / 3 + 11; }

void DrawRunScreen() {
  ScrFillBox(0, 0, 79, 24, 17);
  ScrDoubleFrame(0, 0, 78, 24, FrameAttribute);
  Cell(0, 2, 204, FrameAttribute);
  Cell(1, 2, 205, FrameAttribute, 77);
  Cell(78, 2, 185, FrameAttribute);
  ScrWriteText(1, 1, FrameAttribute,
               " Ausführungsteil                                            Rückkehr mit ESC"_cp);

  ScrFillBox(5, 5, 72, 21, 68);
  ScrDoubleFrame(4, 4, 73, 22, OffAttribute);
  ScrWriteText(3, 5, OffAttribute, "                              Eingänge"_cp);
  Rule(6, 203);
  LabelRow(InputLabelRow);
  Rule(8, 202);
  Rule(18, 203);
  LabelRow(OutputLabelRow);
  Rule(20, 202);
  ScrWriteText(3, 21, OffAttribute, "                              Ausgänge"_cp);
  DrawModbusMark();
  DrawCouplerLine();
}

void DrawInputArrow() { Cell(InputPointer + 5, InputArrowRow, 24, OffAttribute); }

// The old cell gets 205 back and not a tee, because a label's first column is never a separator.
// This must happen before InputPointer changes, or the old place is lost.
void MoveInputArrow(uint8_t newPointer) {
  Cell(InputPointer + 5, InputArrowRow, 205, OffAttribute);
  InputPointer = newPointer;
  DrawInputArrow();
}

void ToggleInputByKey(uint8_t p, uint8_t code) {
  if (code == KeySpace) SwitchInput(InputAtPointer(p));
}

void HandleRunKey(Key k) {
  if (!k.Extended()) {
    ToggleInputByKey(InputPointer, k.ch);
    return;
  }
  uint8_t s = k.scan;
  int n = InputAtPointer(InputPointer);
  switch (s) {
    case ScanDown:
    case ScanUp:
      if (ScrollTimerPanel(s)) ToggleInputByKey(InputPointer, s);
      return;
    case ScanRight:
      MoveInputArrow(PointerOfInput(n == IoCount ? 1 : n + 1));
      break;
    case ScanLeft:
      MoveInputArrow(PointerOfInput(n == 1 ? IoCount : n - 1));
      break;
    default:
      break;
  }
  // The left and right arrows get here too, but ToggleInputByKey acts on code 32 alone, so they
  // move without switching.
  ToggleInputByKey(InputPointer, s);
}

void ShowIoLabel(int n, uint8_t row, uint8_t attr) {
  MouseHide();
  DrawLabel(n, row, attr);
  MouseShow();
}

void ShowInputLabel(int n) {
  if (n < 1 || n > IoCount) return;
  uint8_t attr = ProcessImage.Input[n] == 1 ? OnAttribute : OffAttribute;
  if (InputForce[n] == Force::One) attr = ForcedOnAttribute;
  if (InputForce[n] == Force::Zero) attr = ForcedOffAttribute;
  ShowIoLabel(n, InputLabelRow, attr);
}

void ServeIoClick() {
  MousePollBytes(&MouseX, &MouseY, &MouseL, &MouseR);
  if (MouseY == 8 * InputLabelRow && MouseL == 1 && IoMouseWasDown == 0)
    for (int n = 1; n <= IoCount; ++n)
      if (OnLabelOf(n, MouseX)) {
        // A click replaces a key toggle of the same step.
        SwitchInput(n);
      }
  // Kept at every call, also off the labels: a held button switches once, and one pressed
  // elsewhere and dragged onto a label switches nothing.
  IoMouseWasDown = MouseL;
}

bool RedrawIo() {
  // Most steps change no output: one comparison of the rows settles it.
  bool outputsChanged = std::memcmp(&ProcessImage.Output[1], &OutputShown[1], IoCount) != 0;
  for (int n = 1; outputsChanged && n <= IoCount; ++n) {
    uint8_t a = ProcessImage.Output[n];
    if (a == OutputShown[n]) continue;
    ShowIoLabel(n, OutputLabelRow, a == 1 ? OnAttribute : OffAttribute);
    OutputShown[n] = a == 1 ? 1 : 0;
  }
  if (ToggleCode != 0) {
    int n = (ToggleCode + 1) / 2;
    ShowIoLabel(n, InputLabelRow, ToggleCode % 2 == 1 ? OnAttribute : OffAttribute);
    ToggleCode = 0;
  }
  // The inputs a client or a force wrote; a plant's sensors are drawn with
  // its picture.
  uint32_t inputs = TakeViewInputs(~PlantSensors());
  // Bit n stands for input n. These labels are drawn after the toggled one, so where an input is
  // in both, the force colours of ShowInputLabel stay.
  for (int n = 1; inputs != 0 && n <= IoCount; ++n)
    if ((inputs & (1u << n)) != 0) ShowInputLabel(n);
  return outputsChanged;
}
