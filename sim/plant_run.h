// The plants on the run screen and in runs without a screen: which plant is
// connected, its step once per scan on the controller's clock, F4 to go
// from the timer panel through the plants and back, F3 for the plant's
// hand, and the redraw of its picture and its sensor inputs.
#pragma once
#include <cstdint>

// 0: the timer panel, no plant; n: plant n - 1 of the plant table is shown
// and connected. A run starts with the one the run before ended with;
// --plant chooses the first.
extern uint8_t ShownPlant;

// True while the timer panel stands in the middle of the run screen.
bool PanelShown();

// Run start, after the run screen and the panel are drawn: a fresh plant
// drawn over the panel when one is chosen.
void PlantsStartRun();
// Once per scan, before its first line and after the inputs are exchanged:
// the connected plant moves on by the controller ticks since the last scan
// and writes its sensors (they win over the keyboard and the port). With
// the clock where it was, the plant only looks at the outputs.
void PlantScan();
// After the port has read E1..E5 within a scan: the plant's sensors among
// them go back to what the plant wrote.
void PlantHoldSensors();
// Keys of the plants, from the key code k of a step: F4 cycles, F3 is the
// hand of the plant shown, Up and Down do nothing while the panel is
// hidden. True when the key was taken (its scan code read).
bool PlantKey(uint8_t k);
// At every poll point: a click on the hand spot; when a frame is due, the
// changed cells of the picture and the labels of the plant's sensor inputs.
void PlantRedraw(bool frame);

// Without a screen: connect plant index (table index, or -1 for none) for
// a run that has just begun; PlantScan then steps it. The fault of the
// connected plant, 0 when none.
void PlantConnect(int index);
uint8_t PlantFault();
