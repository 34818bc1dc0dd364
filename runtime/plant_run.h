// The plant connected to a run, with or without a screen: which plant it
// is, its step once per scan on the controller's clock, and the sensors it
// holds against the port.
#pragma once
#include <cstdint>

struct PlantKind;

// 0: no plant (the run screen shows its timer panel); n: plant n - 1 of the
// plant table is connected. A run starts with the one the run before ended
// with; --plant chooses the first.
extern uint8_t ShownPlant;
// The plant has moved or been handled since its picture was last drawn.
extern bool PlantPictureStale;

// The connected plant's row, or null.
const PlantKind* ConnectedPlant();
// A fresh machine for the plant connected, whose time starts at the next
// scan (the start of a run).
void PlantFresh();
// Once per scan, before its first line and after the inputs are exchanged:
// the connected plant moves on by the controller ticks since the last scan
// and writes its sensors (they win over the keyboard and the port). With
// the clock where it was, the plant only looks at the outputs.
void PlantScan();
// After the port has read E1..E5 within a scan: the plant's sensors among
// them go back to what the plant wrote.
void PlantHoldSensors();
// Connects plant shown (0 none, n table index + 1) in place of the one
// connected, which is unplugged: its sensor inputs fall to 0.
void PlantSwitchTo(uint8_t shown);

// Without a screen: connect plant index (table index, or -1 for none) for
// a run that has just begun; PlantScan then steps it. The fault of the
// connected plant, 0 when none.
void PlantConnect(int index);
uint8_t PlantFault();
