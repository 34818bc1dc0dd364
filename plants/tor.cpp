// Tor: a roller door. Motor up A1, motor down A2; the buttons E1 up, E2
// down and E3 stop are the user's. The plant drives the limit switches E4
// (door at the top) and E5 (door at the bottom) and the light barrier E6,
// which is 1 while something stands in the doorway: the user puts it there
// and takes it away with the hand key or a click on the beam. Both motors
// at once, and the door closing onto what blocks the barrier, are faults.
#include "core/process_image.h"
#include "plants/plant.h"

namespace {
// Ticks from closed to open, one step of the door per tick; the barrier
// watches the lowest part of the opening.
constexpr int DoorTravel = 60;
constexpr int BarrierZone = 6;

// The machine's state: one struct, a fresh machine is {}.
struct MachineState {
  int position = 0;  // 0 closed .. DoorTravel open
  bool blocked = false;
  // E6 as the last step wrote it: the program has had a scan to see it.
  bool barrierReported = false;
  uint8_t fault = 0;
  bool operator==(const MachineState&) const = default;
};
MachineState machine;

// --- the model ---

void Reset() { machine = {}; }

void Fail(uint8_t f) {
  if (machine.fault == 0) machine.fault = f;
}

void Tick() {
  bool up = ProcessImage.Output[1] == 1;
  bool down = ProcessImage.Output[2] == 1;
  if (up && down) return;  // the motors work against each other
  if (up && machine.position < DoorTravel) ++machine.position;
  if (down && machine.position > 0) {
    // The door comes to rest on what stands in the doorway; driving on
    // after the barrier has reported it crushes it.
    if (machine.blocked && machine.position <= BarrierZone) {
      if (machine.barrierReported) Fail(2);
    } else {
      --machine.position;
    }
  }
}

// The model's part of a step: the state moves on, the sensors are not
// written.
void Advance(uint32_t ticks) {
  if (ProcessImage.Output[1] == 1 && ProcessImage.Output[2] == 1) Fail(1);
  for (uint32_t i = 0; i < ticks; ++i) Tick();
  machine.barrierReported = machine.blocked;
}

void Step(uint32_t ticks) {
  Advance(ticks);
  ProcessImage.Input[4] = machine.position == DoorTravel ? 1 : 0;
  ProcessImage.Input[5] = machine.position == 0 ? 1 : 0;
  ProcessImage.Input[6] = machine.blocked ? 1 : 0;
}

bool AtRest() { return TickChangesNothing(machine, Advance); }

uint8_t Fault() { return machine.fault; }

void Hand() { machine.blocked = !machine.blocked; }

bool HandHeld() { return machine.blocked; }

// --- the picture ---

constexpr int LeftPost = 9;
constexpr int RightPost = 21;
constexpr uint8_t DoorAttr = 0x17;  // light grey on blue

uint8_t Lit(bool on) { return on ? SceneYellow : SceneAttr; }

void Paint(PlantPicture& p) {
  SceneRun(p, 0, LeftPost, RightPost, 220, SceneAttr);
  for (int row = 1; row <= 6; ++row) {
    ScenePut(p, row, LeftPost, 186, SceneAttr);
    ScenePut(p, row, RightPost, 186, SceneAttr);
  }
  // The beam across the bottom of the opening, the obstacle on it.
  SceneRun(p, 6, LeftPost + 1, RightPost - 1, 250, SceneRed);
  if (machine.blocked) SceneRun(p, 6, 14, 16, 219, SceneYellow);
  // Six rows of door hang from the roll when it is closed, none when open.
  int rows = (6 * (DoorTravel - machine.position) + DoorTravel - 1) / DoorTravel;
  for (int row = 1; row <= rows; ++row) SceneRun(p, row, LeftPost + 1, RightPost - 1, 178, DoorAttr);

  SceneText(p, 1, 0, "E4 oben"_cp, Lit(ProcessImage.Input[4] == 1));
  SceneText(p, 6, 0, "E5 unten"_cp, Lit(ProcessImage.Input[5] == 1));
  SceneText(p, 1, 23, "A1 auf"_cp, Lit(ProcessImage.Output[1] == 1));
  ScenePut(p, 1, 30, 24, Lit(ProcessImage.Output[1] == 1));
  SceneText(p, 2, 23, "A2 zu"_cp, Lit(ProcessImage.Output[2] == 1));
  ScenePut(p, 2, 30, 25, Lit(ProcessImage.Output[2] == 1));
  SceneText(p, 4, 23, "Offen"_cp, SceneAttr);
  SceneNumber(p, 4, 29, machine.position * 100 / DoorTravel, 3, SceneAttr);
  ScenePut(p, 4, 32, '%', SceneAttr);
  SceneText(p, 6, 22, "E6 Schranke"_cp, Lit(machine.blocked));
}
}  // namespace

extern const PlantKind TorPlant = {
    .name = "Tor"_cp,
    .legend = "Tor: A1 auf, A2 zu; E1 auf E2 zu E3 halt; E4 oben E5 unten E6 Schranke (F3)"_cp,
    .sensors = (1u << 4) | (1u << 5) | (1u << 6),
    .reset = Reset,
    .step = Step,
    .atRest = AtRest,
    .fault = Fault,
    .faultTexts = {"Beide Motoren an"_cp, "Hindernis eingeklemmt"_cp},
    .paint = Paint,
    .hand = Hand,
    .handSpot = {6, LeftPost + 1, RightPost - 1},
    .handInput = 6,
    .handHeld = HandHeld,
};
