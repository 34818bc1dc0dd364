// Tank: inlet valve A1 fills, outlet pump A2 empties; the level switches E1
// (low) and E2 (high) are 1 while the liquid reaches them. A full tank with
// the inlet still open overflows; the pump running on an empty tank runs
// dry. Both are faults.
#include "core/process_image.h"
#include "plants/plant.h"

namespace {
// The level in litres; the switches and the rates per controller tick.
constexpr int TankCapacity = 200;
constexpr int TankLowMark = 40;
constexpr int TankHighMark = 160;
constexpr int TankInflow = 2;
constexpr int TankOutflow = 2;

// The machine's state: one struct, a fresh machine is {}.
struct MachineState {
  int level = 0;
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
  if (ProcessImage.Output[1] == 1) {
    if (machine.level >= TankCapacity) Fail(1);
    machine.level = machine.level + TankInflow > TankCapacity ? TankCapacity : machine.level + TankInflow;
  }
  if (ProcessImage.Output[2] == 1) {
    if (machine.level == 0) Fail(2);
    machine.level = machine.level < TankOutflow ? 0 : machine.level - TankOutflow;
  }
}

void Advance(uint32_t ticks) {
  for (uint32_t i = 0; i < ticks; ++i) Tick();
}

bool AtRest() { return TickChangesNothing(machine, Advance); }

void Step(uint32_t ticks) {
  Advance(ticks);
  ProcessImage.Input[1] = machine.level >= TankLowMark ? 1 : 0;
  ProcessImage.Input[2] = machine.level >= TankHighMark ? 1 : 0;
}

uint8_t Fault() { return machine.fault; }

// --- the picture ---

constexpr int LeftWall = 12;
constexpr int RightWall = 20;

uint8_t Lit(bool on) { return on ? SceneYellow : SceneAttr; }

void Paint(PlantPicture& p) {
  bool in = ProcessImage.Output[1] == 1;
  bool out = ProcessImage.Output[2] == 1;
  SceneText(p, 0, 1, "A1 Zulauf"_cp, Lit(in));
  SceneRun(p, 0, 11, 15, 205, SceneAttr);
  ScenePut(p, 0, 16, 187, SceneAttr);
  for (int row = 1; row <= 5; ++row) {
    ScenePut(p, row, LeftWall, 179, SceneAttr);
    ScenePut(p, row, RightWall, 179, SceneAttr);
  }
  // Five rows of two half cells each: one half cell is 20 litres.
  int halves = machine.level * 10 / TankCapacity;
  for (int row = 1; row <= 5; ++row) {
    int h = halves - 2 * (5 - row);
    uint8_t ch = h >= 2 ? 219 : h == 1 ? 220 : ' ';
    SceneRun(p, row, LeftWall + 1, RightWall - 1, ch, SceneCyan);
  }
  if (in && halves < 9) ScenePut(p, 1, 16, 25, SceneCyan);
  SceneText(p, 2, 1, "E2 max"_cp, Lit(ProcessImage.Input[2] == 1));
  SceneRun(p, 2, 8, 11, 196, SceneAttr);
  ScenePut(p, 2, LeftWall, 180, SceneAttr);
  SceneText(p, 5, 1, "E1 min"_cp, Lit(ProcessImage.Input[1] == 1));
  SceneRun(p, 5, 8, 11, 196, SceneAttr);
  ScenePut(p, 5, LeftWall, 180, SceneAttr);
  ScenePut(p, 6, LeftWall, 192, SceneAttr);
  SceneRun(p, 6, LeftWall + 1, RightWall - 1, 196, SceneAttr);
  ScenePut(p, 6, 16, 194, SceneAttr);
  ScenePut(p, 6, RightWall, 217, SceneAttr);
  SceneRun(p, 6, 21, 22, 205, SceneAttr);
  SceneText(p, 6, 24, "A2 Pumpe"_cp, Lit(out));
  SceneText(p, 1, 23, "Stand"_cp, SceneAttr);
  SceneNumber(p, 2, 23, machine.level, 3, SceneAttr);
  SceneText(p, 2, 27, "l"_cp, SceneAttr);
}
}  // namespace

extern const PlantKind TankPlant = {
    .name = "Tank"_cp,
    .legend = "Tank: A1 Zulauf, A2 Pumpe; E1 unten, E2 oben (Schalter 1 = Wasser erreicht)"_cp,
    .sensors = (1u << 1) | (1u << 2),
    .reset = Reset,
    .step = Step,
    .atRest = AtRest,
    .fault = Fault,
    .faultTexts = {"Überlauf"_cp, "Pumpe läuft trocken"_cp},
    .paint = Paint,
    .hand = nullptr,
    .handSpot = {0, 0, 0},
    .handInput = 0,
    .handHeld = nullptr,
};
