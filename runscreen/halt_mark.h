// Row 1, columns 38..41 of the run screen: "HALT" while the run is paused.
#pragma once
#include <cstdint>

inline constexpr uint8_t HaltRow = 1;
inline constexpr uint8_t HaltColumn = 38;
inline constexpr uint8_t HaltAttribute = 30;  // yellow on blue

void DrawHaltMark(bool shown);
