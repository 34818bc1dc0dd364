// The run screen: the frame with 26 inputs and 26 outputs, the arrow under
// the inputs, the keys of a step and the redraw of what has changed.
#pragma once
#include <cstdint>

#include "core/process_image.h"
#include "ui/keys.h"

// Arrow position: 0, 2, ..., 18 for E1..E10, 21, 24, ..., 66 for E11..E26;
// the arrow stands in row 8, column InputPointer + 5.
extern uint8_t& InputPointer;
// The state in which each output label was last drawn (index 1..26).
extern uint8_t (&OutputShown)[IoCount + 1];
// The left button at the end of the previous ServeIoClick.
extern uint8_t& IoMouseWasDown;
// 2n-1 after input n was switched on by a key or a click at this poll
// point, 2n after it was switched off, else 0: only its label is redrawn.
extern uint8_t& ToggleCode;
// The run screen's state: one struct, the fields above by their names.
// OutputShown and IoMouseWasDown outlive a run (InitSimulatorFlags resets
// them at program start); a run starts with the arrow at E1.
struct RunScreenState {
  uint8_t inputPointer = 0;
  uint8_t outputShown[IoCount + 1] = {};
  uint8_t ioMouseWasDown = 0;
  uint8_t toggleCode = 0;
};
extern RunScreenState RunScreen;

inline constexpr uint8_t OffAttribute = 71;  // light grey on red
inline constexpr uint8_t OnAttribute = 116;  // red on light grey

// Rows of the input labels, of the arrow under them and of the output labels.
inline constexpr uint8_t InputLabelRow = 7;
inline constexpr uint8_t InputArrowRow = 8;
inline constexpr uint8_t OutputLabelRow = 19;

// Once at program start: no output drawn lit, mouse button up, port off.
void InitSimulatorFlags();

void DrawRunScreen();
// Restores the frame under the old arrow and draws it at InputPointer.
void MoveInputArrow(uint8_t newPointer);
void DrawInputArrow();
// The key k read in this step (not Esc): Space, and the arrows and the
// panel's keys by their scan codes.
void HandleRunKey(Key k);
// Code 32 (Space, or an extended key with scan code 32) switches the input
// under pointer position p.
void ToggleInputByKey(uint8_t p, uint8_t code);
// Redraws the label of input n (1..26) as the image and the forces have it.
void ShowInputLabel(int n);
// A click on an input label switches the input.
void ServeIoClick();
// Changed output labels, the label of the toggled input and those of the
// inputs a client, a plant or a force wrote since the last redraw
// (runtime/run_view.h); true when an output label was redrawn.
bool RedrawIo();

// Input or output n (1..26) and the arrow positions.
uint8_t PointerOfInput(int n);
int InputAtPointer(uint8_t p);
// First label column of element n; two-digit labels take the next one too.
int LabelColumn(int n);
// The label of element n (1..26) in the given row, drawn in attr with the
// mouse pointer hidden meanwhile.
void ShowIoLabel(int n, uint8_t row, uint8_t attr);
