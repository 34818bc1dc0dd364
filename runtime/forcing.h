// Forcing: an input or output held at 1 or 0 whatever the keys, the mouse,
// the port or the program do with it. Each element cycles through not
// forced, forced 1 and forced 0. Forces last until the run ends.
#pragma once
#include <cstdint>

#include "core/process_image.h"

enum class Force : uint8_t { None, One, Zero };

// The forces: one struct, a run starts from {} (nothing forced).
// InputForce and OutputForce name its arrays.
struct ForcingState {
  Force input[IoCount + 1] = {};
  Force output[IoCount + 1] = {};
  // How many elements are forced: most steps find none and do nothing more.
  int forcedInputs = 0;
  int forcedOutputs = 0;
};
extern ForcingState Forcing;
extern Force (&InputForce)[IoCount + 1];
extern Force (&OutputForce)[IoCount + 1];

void ResetForcing();
bool AnyForced();
// After the port exchange: forced inputs get their values back. Answers
// the inputs it had to set again (bit n: E n), whose labels may show
// what a click or the port left.
uint32_t ApplyInputForces();
// After a line has run: forced outputs get their values back before
// anything reads, shows or sends them.
void ApplyOutputForces();
// The next force state of input (or output) n, written into the image at
// once; answers the new state.
Force CycleInputForce(int n);
Force CycleOutputForce(int n);
