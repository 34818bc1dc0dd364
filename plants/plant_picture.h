// What a plant shows: a block of cells in the middle of the run screen,
// painted by the plant from its state and put on the screen by the plant
// view, which writes only the cells that changed.
#pragma once
#include <cstdint>

#include "platform/text.h"

// The block covers rows 9..17 and columns 5..39 of the run screen, where
// the timer panel and its shadow stand; its frame is drawn by the view, the
// plant paints the inside.
inline constexpr int PictureTop = 9;
inline constexpr int PictureLeft = 5;
inline constexpr int PictureRows = 9;
inline constexpr int PictureCols = 35;
// The inside: rows 1..7 and columns 1..33 of the block.
inline constexpr int SceneRows = 7;
inline constexpr int SceneCols = 33;

// PC colours of the pictures (background * 16 + foreground).
inline constexpr uint8_t SceneAttr = 0x1F;    // white on blue, as the panel
inline constexpr uint8_t SceneDim = 0x18;     // dark grey on blue: a lamp off
inline constexpr uint8_t SceneRed = 0x1C;     // light red on blue
inline constexpr uint8_t SceneYellow = 0x1E;  // yellow on blue
inline constexpr uint8_t SceneGreen = 0x1A;   // light green on blue
inline constexpr uint8_t SceneCyan = 0x1B;    // light cyan on blue
inline constexpr uint8_t FaultAttr = 0x4F;    // white on red

struct PictureCell {
  uint8_t ch;
  uint8_t attr;
};

struct PlantPicture {
  PictureCell cell[PictureRows][PictureCols];
};

// Scene coordinates: row 0..6, column 0..32 inside the frame. Cells outside
// are not written.
void ScenePut(PlantPicture& p, int row, int col, uint8_t ch, uint8_t attr);
void SceneText(PlantPicture& p, int row, int col, const Text& t, uint8_t attr);
void SceneRun(PlantPicture& p, int row, int from, int to, uint8_t ch, uint8_t attr);
// A number right-aligned in width columns.
void SceneNumber(PlantPicture& p, int row, int col, long value, int width, uint8_t attr);
// The frame with the plant's name in its top line and, when fault is not
// empty, the fault in its bottom line; the inside blank.
void PictureFrame(PlantPicture& p, const Text& name, const Text& fault);
