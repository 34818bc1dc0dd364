// What a front end may do to a run: every front end (the run screen, the
// command line, a server) calls these, never writes the process image or
// an attachment's state itself, so that each change reaches the view
// (runtime/run_view.h) and the writers keep their precedence.
#pragma once
#include <cstdint>

#include "runtime/forcing.h"
#include "runtime/stepping.h"

// Input n (1..26) to value v (0 or 1); a number outside 1..26 does nothing.
void RuntimeSetInput(int n, uint8_t v);
// Input n switched over (a key or a click); answers the new value.
uint8_t RuntimeToggleInput(int n);
// The next force state of input or output n; answers it.
Force RuntimeCycleForce(bool output, int n);
// Pause or resume; realTicks is the real tick count now, from which a
// resumed clock goes on where it stood.
void RuntimeTogglePause(uint32_t realTicks);
// While paused: run one line or one scan, then hold again.
void RuntimeStep(StepAsked step);
// Connect plant shown (0 none, table index + 1) in place of the one
// connected; the old one's sensors fall to 0.
void RuntimeChoosePlant(uint8_t shown);
// The plant looks at the outputs as they stand, without moving on: its
// sensors and its fault follow them (after the last scan of a run).
void RuntimePlantLook();
// The plant's hand (F3, a click on its spot).
void RuntimePlantHand();
// Note what lines first .. first + count - 1 leave (count 0: note none).
// Starting to note forgets every earlier note.
void RuntimeWatchLines(int first, int count);
