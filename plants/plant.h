// A plant is a small machine the controller drives: once per scan it reads
// the outputs of the process image, moves on by the controller ticks that
// have passed, and writes its sensors into the inputs. Each plant lives in
// its own file as plain data (one PlantKind) and static state; the run
// screen and the command line find it in the table of plant_table.cpp.
#pragma once
#include <cstdint>

#include "plants/plant_picture.h"
#include "platform/text.h"

// A place in the picture where a click acts as the plant's hand key:
// row and the columns from..to, picture coordinates.
struct PlantSpot {
  uint8_t row;
  uint8_t from;
  uint8_t to;
};

inline constexpr int PlantFaultTexts = 4;

// A plant's rest check: at rest when one more tick would leave the machine
// as it is. Every tick is the same function of the state and the outputs,
// so the machine then stays as it is however many ticks pass. The tick
// runs on the state and is taken back.
template <typename State>
bool TickChangesNothing(State& machine, void (*advance)(uint32_t)) {
  State was = machine;
  advance(1);
  bool still = machine == was;
  machine = was;
  return still;
}

struct PlantKind {
  // Shown in the frame; --plant takes it in any case.
  Text name;
  // The wiring in one line, shown under the frame while the plant is shown.
  Text legend;
  // Bit n set: the plant writes input E n (those inputs are no longer the
  // user's while it runs).
  uint32_t sensors;
  // A fresh machine: at the start of a run and whenever it is chosen.
  void (*reset)();
  // Reads the outputs, moves the model on by ticks (0 is allowed: faults
  // of the outputs are still seen) and writes the sensor inputs.
  void (*step)(uint32_t ticks);
  // True while the machine stands still with the outputs as they are: any
  // number of ticks would change neither its state, nor its sensors, nor
  // its fault (a tank full with its valve closed, a belt stopped). A run
  // that has settled may then wait for a key or the clock instead of
  // stepping the plant every millisecond. Reads the image, writes nothing.
  bool (*atRest)();
  // 0 while all is well, else n: faultTexts[n - 1] says what went wrong.
  // A fault stays until the next reset.
  uint8_t (*fault)();
  Text faultTexts[PlantFaultTexts];
  // Paints the scene inside the frame from the model's state; never
  // changes the model.
  void (*paint)(PlantPicture& p);
  // The user's hand (F3 or a click on the spot): for example blocking a
  // light barrier. nullptr when the plant has none.
  void (*hand)();
  PlantSpot handSpot;
  // The input that shows what the hand did (0 for none), and whether the
  // hand is there now: a scenario's "hand on" acts only when it is not.
  uint8_t handInput;
  bool (*handHeld)();
};

// The plants in the order F4 shows them; PlantCount of them.
extern const PlantKind* const PlantTable[];
extern const int PlantCount;

// The table index of the plant named name (any case), or -1.
int PlantByName(const char* name);
