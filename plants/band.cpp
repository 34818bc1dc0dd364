// Band: a conveyor. Belt motor A1; the buttons E1 start and E2 stop are the
// user's. While the belt runs, a feeder puts a part on its start at a fixed
// rhythm of running time; the parts ride past the light barrier E3 (1 while
// a part stands in it) and leave at the end. The feeder is coupled to the
// belt, so a program may stop and start the belt as often as it likes: a
// stopped belt holds its parts (one may stand in the barrier) and the
// feeder waits with it. A part fed onto a place that is still taken would
// pile up, a fault; the coupling keeps the place free, the check stays as
// the model's guard.
#include "core/process_image.h"
#include "plants/plant.h"

namespace {
// Places on the belt, the barrier's place, the ticks per place while the
// belt runs, and the ticks between two parts from the feeder.
constexpr int BeltPlaces = 26;
constexpr int BarrierPlace = 13;
constexpr int TicksPerPlace = 2;
constexpr int FeedInterval = 30;

// The machine's state: one struct, a fresh machine is {}.
struct MachineState {
  uint32_t parts = 0;  // bit i: a part on place i
  bool feeding = false;
  int feedWait = 0;
  int moveWait = 0;
  int delivered = 0;
  int piled = 0;
  uint8_t fault = 0;
  bool operator==(const MachineState&) const = default;
};
MachineState machine;

// --- the model ---

void Reset() { machine = {}; }

void Feed() {
  if ((machine.parts & 1u) != 0) {
    ++machine.piled;
    if (machine.fault == 0) machine.fault = 1;
    return;
  }
  machine.parts |= 1u;
}

void Tick() {
  bool running = ProcessImage.Output[1] == 1;
  if (!running) return;
  if (!machine.feeding) {
    // The first part comes with the first movement of the belt.
    machine.feeding = true;
    machine.feedWait = 0;
  }
  if (machine.feeding && machine.feedWait-- == 0) {
    Feed();
    machine.feedWait = FeedInterval - 1;
  }
  if (++machine.moveWait < TicksPerPlace) return;
  machine.moveWait = 0;
  if ((machine.parts & (1u << (BeltPlaces - 1))) != 0) ++machine.delivered;
  machine.parts = (machine.parts << 1) & ((1u << BeltPlaces) - 1);
}

void Advance(uint32_t ticks) {
  for (uint32_t i = 0; i < ticks; ++i) Tick();
}

void Step(uint32_t ticks) {
  Advance(ticks);
  ProcessImage.Input[3] = (machine.parts & (1u << BarrierPlace)) != 0 ? 1 : 0;
}

bool AtRest() { return TickChangesNothing(machine, Advance); }

uint8_t Fault() { return machine.fault; }

// --- the picture ---

constexpr int BeltLeft = 2;

uint8_t Lit(bool on) { return on ? SceneYellow : SceneAttr; }

void Paint(PlantPicture& p) {
  bool running = ProcessImage.Output[1] == 1;
  SceneText(p, 0, 0, "Zufuhr"_cp, SceneAttr);
  SceneText(p, 0, BeltLeft + BarrierPlace - 1, "E3"_cp, Lit(ProcessImage.Input[3] == 1));
  SceneText(p, 0, 27, "Ende"_cp, SceneAttr);
  ScenePut(p, 1, BeltLeft, 25, SceneAttr);
  ScenePut(p, 1, BeltLeft + BarrierPlace, 25, SceneRed);
  for (int i = 0; i < BeltPlaces; ++i)
    if ((machine.parts & (1u << i)) != 0) ScenePut(p, 2, BeltLeft + i, 254, SceneYellow);
  if (machine.piled > 0) {
    ScenePut(p, 1, BeltLeft, 254, FaultAttr);
    ScenePut(p, 2, BeltLeft, 254, FaultAttr);
  }
  ScenePut(p, 3, BeltLeft - 1, 9, SceneAttr);
  SceneRun(p, 3, BeltLeft, BeltLeft + BeltPlaces - 1, 205, Lit(running));
  ScenePut(p, 3, BeltLeft + BeltPlaces, 9, SceneAttr);
  SceneText(p, 5, 0, "A1 Band"_cp, Lit(running));
  SceneText(p, 5, 12, "am Ende:"_cp, SceneAttr);
  SceneNumber(p, 5, 21, machine.delivered, 5, SceneAttr);
  SceneText(p, 6, 0, "E1 Start"_cp, Lit(ProcessImage.Input[1] == 1));
  SceneText(p, 6, 9, "E2 Stopp"_cp, Lit(ProcessImage.Input[2] == 1));
  if (machine.piled > 0) {
    SceneText(p, 6, 19, "Stau:"_cp, SceneAttr);
    SceneNumber(p, 6, 25, machine.piled, 3, SceneAttr);
  }
}
}  // namespace

extern const PlantKind BandPlant = {
    .name = "Band"_cp,
    .legend = "Band: A1 Bandmotor; E1 Start, E2 Stopp; E3 Lichtschranke (1 = Teil davor)"_cp,
    .sensors = 1u << 3,
    .reset = Reset,
    .step = Step,
    .atRest = AtRest,
    .fault = Fault,
    .faultTexts = {"Teile stauen sich"_cp},
    .paint = Paint,
    .hand = nullptr,
    .handSpot = {0, 0, 0},
    .handInput = 0,
    .handHeld = nullptr,
};
