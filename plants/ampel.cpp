// Ampel: a pedestrian crossing. Car lights A1 red, A2 yellow, A3 green;
// pedestrian lights A4 red, A5 green; the request button E1 is the user's.
// The plant has no sensors: it shows the lights and marks a fault when cars
// and pedestrians see green at once.
#include "core/process_image.h"
#include "plants/plant.h"

namespace {
// The machine's state: one struct, a fresh machine is {}.
struct MachineState {
  uint8_t fault = 0;
  bool operator==(const MachineState&) const = default;
};
MachineState machine;

// --- the model ---

void Reset() { machine = {}; }

// The lights have no time of their own: the ticks change nothing.
void Advance(uint32_t) {
  if (machine.fault == 0 && ProcessImage.Output[3] == 1 && ProcessImage.Output[5] == 1) machine.fault = 1;
}

void Step(uint32_t ticks) { Advance(ticks); }

bool AtRest() { return TickChangesNothing(machine, Advance); }

uint8_t Fault() { return machine.fault; }

// --- the picture ---

void Lamp(PlantPicture& p, int row, int col, int output, uint8_t lit) {
  uint8_t attr = ProcessImage.Output[output] == 1 ? lit : SceneDim;
  ScenePut(p, row, col, 186, SceneAttr);
  ScenePut(p, row, col + 1, 219, attr);
  ScenePut(p, row, col + 2, 219, attr);
  ScenePut(p, row, col + 3, 186, SceneAttr);
}

void Housing(PlantPicture& p, int top, int bottom, int col) {
  ScenePut(p, top, col, 201, SceneAttr);
  SceneRun(p, top, col + 1, col + 2, 205, SceneAttr);
  ScenePut(p, top, col + 3, 187, SceneAttr);
  ScenePut(p, bottom, col, 200, SceneAttr);
  SceneRun(p, bottom, col + 1, col + 2, 205, SceneAttr);
  ScenePut(p, bottom, col + 3, 188, SceneAttr);
}

void Paint(PlantPicture& p) {
  SceneText(p, 0, 1, "Autos"_cp, SceneAttr);
  Housing(p, 1, 5, 2);
  Lamp(p, 2, 2, 1, SceneRed);
  Lamp(p, 3, 2, 2, SceneYellow);
  Lamp(p, 4, 2, 3, SceneGreen);
  SceneText(p, 2, 7, "A1 rot"_cp, SceneAttr);
  SceneText(p, 3, 7, "A2 gelb"_cp, SceneAttr);
  SceneText(p, 4, 7, "A3 grün"_cp, SceneAttr);

  SceneText(p, 0, 17, "Fußgänger"_cp, SceneAttr);
  Housing(p, 1, 4, 18);
  Lamp(p, 2, 18, 4, SceneRed);
  Lamp(p, 3, 18, 5, SceneGreen);
  SceneText(p, 2, 23, "A4 rot"_cp, SceneAttr);
  SceneText(p, 3, 23, "A5 grün"_cp, SceneAttr);

  // The request button: lit while E1 is on.
  SceneText(p, 6, 17, "Taste E1"_cp, SceneAttr);
  ScenePut(p, 6, 26, 254, ProcessImage.Input[1] == 1 ? SceneYellow : SceneDim);
}
}  // namespace

extern const PlantKind AmpelPlant = {
    .name = "Ampel"_cp,
    .legend = "Ampel: A1 rot A2 gelb A3 grün (Autos), A4 rot A5 grün (Fußgänger), E1 Taste"_cp,
    .sensors = 0,
    .reset = Reset,
    .step = Step,
    .atRest = AtRest,
    .fault = Fault,
    .faultTexts = {"Autos+Fußgänger grün"_cp},
    .paint = Paint,
    .hand = nullptr,
    .handSpot = {0, 0, 0},
    .handInput = 0,
    .handHeld = nullptr,
};
