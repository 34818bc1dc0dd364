// Puts a plant's picture on the run screen, writing only the cells that
// differ from what it put there last, and its wiring legend under the
// input/output frame.
#pragma once
#include <cstdint>

#include "plants/plant.h"

// Row and first column of the legend: the blank row under the frame.
inline constexpr uint8_t LegendRow = 23;
inline constexpr uint8_t LegendColumn = 2;

// Something else has covered the block: the next show writes every cell.
void PlantViewForget();
// Paints the plant from its state and writes the cells that changed.
void PlantViewShow(const PlantKind& plant);
// The legend in row 23, or that row blank again.
void PlantViewLegend(const PlantKind& plant);
void PlantViewClearLegend();
// True when the pixel position lies on the plant's hand spot.
bool PlantViewOnHandSpot(const PlantKind& plant, uint16_t x, uint16_t y);
