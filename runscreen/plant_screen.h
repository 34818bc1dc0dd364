// The plants on the run screen: F4 goes from the timer panel through the
// plants and back, F3 is the plant's hand, and the picture and the sensor
// inputs' labels are redrawn as the plant moves.
#pragma once
#include <cstdint>

#include "ui/keys.h"

// The screen's part of the plants as at program start.
void ResetPlantScreen();
// True while the timer panel stands in the middle of the run screen.
bool PanelShown();

// Run start, after the run screen and the panel are drawn: a fresh plant
// drawn over the panel when one is chosen.
void PlantsStartRun();
// Keys of the plants: F4 cycles, F3 is the hand of the plant shown, Up and
// Down do nothing while the panel is hidden. True when the key was taken.
bool PlantKey(Key k);
// At every poll point: a click on the hand spot; when a frame is due, the
// changed cells of the picture and the labels of the plant's sensor inputs.
void PlantRedraw(bool frame);
