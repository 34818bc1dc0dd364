// The small three-button dialog that the Port dialog and the save question
// share: a grey box in the middle of the screen with a title and three green
// buttons, answered by a click on a button or by a key of its table.
#pragma once
#include <cstdint>

#include "platform/text.h"

inline constexpr int ButtonCount = 3;
inline constexpr int ButtonKeyCapacity = 8;

// One entry of the key table: the key code as KbdRead returns it (both cases
// are separate entries) and the answer it gives.
struct ButtonKey {
  uint8_t code;
  uint8_t answer;
};

struct ButtonBoxContents {
  // Drawn on row 11 from column 28 in 112.
  Text title;
  // Eight characters each; button b starts in column 23, 35, 47.
  Text label[ButtonCount];
  // 1-based position of the marked (red) letter in each label.
  uint8_t markedPos[ButtonCount];
  // Returned on a release over the button that was pressed.
  uint8_t answer[ButtonCount];
  ButtonKey keys[ButtonKeyCapacity];
  uint8_t keyCount;
};

// Draws the box, waits for an answer and returns it. The box stays on the
// screen: the caller restores what it covered. It keeps the clock running
// and gives the processor back while nothing happens.
uint8_t ButtonBox(const ButtonBoxContents& contents);

// Geometry shared with the tests: the first column of button b (0-based
// index 0..2), and the mouse row of the buttons in driver pixels.
inline constexpr uint8_t ButtonStartColumn[ButtonCount] = {23, 35, 47};
inline constexpr uint16_t ButtonMouseY = 104;
