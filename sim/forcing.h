// Forcing: an input or output held at 1 or 0 whatever the keys, the mouse,
// the port or the program do with it. Tab moves the run screen's arrow
// between the inputs (row 8) and the outputs (row 18, pointing down at the
// labels); F9 cycles the element under it through not forced, forced 1 and
// forced 0. A forced label shows in its own attribute. Forces last until
// the run ends.
#pragma once
#include <cstdint>

#include "core/process_image.h"

enum class Force : uint8_t { None, One, Zero };

extern Force InputForce[IoCount + 1];
extern Force OutputForce[IoCount + 1];
// The arrow stands under the outputs (else under the inputs).
extern bool ArrowOnOutputs;

inline constexpr uint8_t ForcedOnAttribute = 113;  // blue on light grey
inline constexpr uint8_t ForcedOffAttribute = 78;  // yellow on red
inline constexpr uint8_t OutputArrowRow = 18;

void ResetForcing();
bool AnyForced();
// After the port exchange: forced inputs get their values back (and their
// labels, where a click drew over them).
void ApplyInputForces();
// After a line has run: forced outputs get their values back before
// anything reads, shows or sends them.
void ApplyOutputForces();
// Tab: the arrow to the other row, at the same label column.
void SwitchArrowRow();
// Right (77) or Left (75) while the arrow is under the outputs.
void MoveOutputArrow(uint8_t scan);
// F9: the next force state of the element under the arrow.
void CycleForceUnderArrow();
// The element under the arrow is a forced input (Space leaves it alone).
bool ForcedInputUnderArrow();
