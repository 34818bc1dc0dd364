/*
 * Copies the 80 by 25 cells of screen page 0 into one global record and writes them back later.
 * There is a single record, so a take must be followed by its put before the next take, which
 * overwrites it.
 */
#include "files/screen_snapshot.h"

#include "ui/screen.h"

// Being global, it starts as all zeros; a SnapshotPut before the first SnapshotTake would write
// zero characters and attributes over the whole screen.
ScreenSnapshotRecord ScreenSnapshot;

void SnapshotTake() {
  for (uint8_t col = 0; col < 80; ++col)
    for (uint8_t row = 0; row < 25; ++row) {
      // Cells are stored column by column: column 2, row 3 has index 25 * 2 + 3 = 53, and the last
      // cell, column 79, row 24, has 1999, the end of the 2000 entries.
      int i = 25 * col + row;
      ScrReadCell(0, col, row, &ScreenSnapshot.ch[i], &ScreenSnapshot.attr[i]);
    }
}

void SnapshotPut() {
  for (uint8_t col = 0; col < 80; ++col)
    for (uint8_t row = 0; row < 25; ++row) {
      // This must stay the same formula as in SnapshotTake, or the cells come back in the wrong
      // places.
      int i = 25 * col + row;
      ScrPutCellAt(col, row, ScreenSnapshot.ch[i], ScreenSnapshot.attr[i], 0, 1);
    }
}
