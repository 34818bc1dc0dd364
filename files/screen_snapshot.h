// A copy of the whole text screen in program memory, for the dialogs that
// must give back every character and attribute they covered (the print
// heading and the save name entry) without using a save slot.
#pragma once
#include <cstdint>

inline constexpr int SnapshotCells = 80 * 25;

struct ScreenSnapshotRecord {
  // Cell index 25 * column + row, both 0-based.
  uint8_t ch[SnapshotCells];
  uint8_t attr[SnapshotCells];
};
extern ScreenSnapshotRecord ScreenSnapshot;

// Reads every cell of page 0 into the snapshot.
void SnapshotTake();
// Writes every cell of the snapshot back onto page 0.
void SnapshotPut();
