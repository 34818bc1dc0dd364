// The plant connected to a run, with or without a screen: which plant it
// is, its step once per scan on the controller's clock, and the sensors it
// holds against the port.
#pragma once
#include <cstdint>

#include "core/process_image.h"

struct PlantKind;

// 0: no plant (the run screen shows its timer panel); n: plant n - 1 of the
// plant table is connected. A run starts with the one the run before ended
// with; --plant chooses the first.
extern uint8_t& ShownPlant;
// The connection's state: one struct (ShownPlant names its first field).
// It outlives a run: the next run starts with the plant this one ended with.
struct PlantRunState {
  uint8_t shown = 0;
  // The sensor inputs as the plant last wrote them (index n: E n).
  uint8_t sensed[IoCount + 1] = {};
  // The plant has stepped since it was fresh: its ticks count from then.
  bool clockSeen = false;
  // Something other than a step moved the machine since its last step (a
  // fresh start, the hand).
  bool touched = false;
  // The last step found the machine at rest and nothing had moved it since
  // the step before: that step changed nothing, and with the outputs it saw
  // the next one changes nothing either.
  bool still = false;
};
extern PlantRunState PlantRun;
// Program start (and a test's): no plant, nothing sensed.
void ResetPlantRun();

// The connected plant's row, or null.
const PlantKind* ConnectedPlant();
// The connected plant's sensor inputs (bit n: E n), 0 without a plant.
uint32_t PlantSensors();
// A fresh machine for the plant connected, whose time starts at the next
// scan (the start of a run).
void PlantFresh();
// The connected plant moves on by ticks (at most a few seconds' worth; 0
// for a plant fresh since the last scan) and writes its sensors. The plant
// row calls it before every scan; with 0 ticks the plant only looks at the
// outputs.
void PlantStep(uint32_t ticks);
// The connected plant's hand (F3, a click on its spot); nothing for a
// plant without one.
void PlantHand();
// Connects plant shown (0 none, n table index + 1) in place of the one
// connected, which is unplugged: its sensor inputs fall to 0.
void PlantSwitchTo(uint8_t shown);

// Without a screen: connect plant index (table index, or -1 for none) for
// a run that has just begun; the plant row then steps it. The fault of the
// connected plant, 0 when none.
void PlantConnect(int index);
uint8_t PlantFault();
