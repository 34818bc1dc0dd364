// Forcing on the run screen: Tab moves the arrow between the inputs (row 8)
// and the outputs (row 18, pointing down at the labels); F9 cycles the
// element under it. A forced label shows in its own attribute.
#pragma once
#include <cstdint>

#include "runtime/forcing.h"

// The marks' state: one struct, a run starts from {}.
struct ForceMarksState {
  // The arrow stands under the outputs (else under the inputs).
  bool arrowOnOutputs = false;
};
extern ForceMarksState ForceMarks;
extern bool& ArrowOnOutputs;

inline constexpr uint8_t ForcedOnAttribute = 113;  // blue on light grey
inline constexpr uint8_t ForcedOffAttribute = 78;  // yellow on red
inline constexpr uint8_t OutputArrowRow = 18;

// A run starts with the arrow under the inputs.
void ResetForceArrow();
// Tab: the arrow to the other row, at the same label column.
void SwitchArrowRow();
// Right (77) or Left (75) while the arrow is under the outputs.
void MoveOutputArrow(uint8_t scan);
// F9: the next force state of the element under the arrow.
void CycleForceUnderArrow();
// The element under the arrow is a forced input (Space leaves it alone).
bool ForcedInputUnderArrow();
