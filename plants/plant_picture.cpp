/*
 * Builds a plant's picture in memory, without touching the screen. The Scene calls all end in
 * ScenePut, which clips and shifts each cell into the frame. PictureFrame overwrites the whole
 * block, so it has to run before the plant paints.
 */
#include "plants/plant_picture.h"

void ScenePut(PlantPicture& p, int row, int col, uint8_t ch, uint8_t attr) {
  // Scene (0, 0) lands in cell[1][1] and (6, 32) in cell[7][33], so a scene drawn too far is cut
  // off and leaves the frame whole.
  if (row < 0 || row >= SceneRows || col < 0 || col >= SceneCols) return;
  p.cell[row + 1][col + 1] = {ch, attr};
}

void SceneText(PlantPicture& p, int row, int col, const Text& t, uint8_t attr) {
  for (int i = 0; i < t.len; ++i) ScenePut(p, row, col + i, t.ch[i], attr);
}

void SceneRun(PlantPicture& p, int row, int from, int to, uint8_t ch, uint8_t attr) {
  for (int col = from; col <= to; ++col) ScenePut(p, row, col, ch, attr);
}

void SceneNumber(PlantPicture& p, int row, int col, long value, int width, uint8_t attr) {
  SceneText(p, row, col, NumberText(value, width), attr);
}

void PictureFrame(PlantPicture& p, const Text& name, const Text& fault) {
  for (auto& row : p.cell)
    for (auto& c : row) c = {' ', SceneAttr};
  constexpr int last = PictureCols - 1;
  constexpr int bottom = PictureRows - 1;
  for (int col = 1; col < last; ++col) {
    p.cell[0][col] = {205, SceneAttr};
    p.cell[bottom][col] = {205, SceneAttr};
  }
  for (int row = 1; row < bottom; ++row) {
    p.cell[row][0] = {186, SceneAttr};
    p.cell[row][last] = {186, SceneAttr};
  }
  p.cell[0][0] = {201, SceneAttr};
  p.cell[0][last] = {187, SceneAttr};
  p.cell[bottom][0] = {200, SceneAttr};
  p.cell[bottom][last] = {188, SceneAttr};
  // " Name " in the top line, from its third column.
  int col = 2;
  p.cell[0][col++] = {' ', SceneAttr};
  // Text ends at column 32 at the latest, leaving 33 for the closing blank and 34 for the corner:
  // 30 characters fit.
  for (int i = 0; i < name.len && col < last - 1; ++i) p.cell[0][col++] = {name.ch[i], SceneAttr};
  p.cell[0][col] = {' ', SceneAttr};
  if (fault.len == 0) return;
  col = 2;
  p.cell[bottom][col++] = {' ', FaultAttr};
  for (int i = 0; i < fault.len && col < last - 1; ++i) p.cell[bottom][col++] = {fault.ch[i], FaultAttr};
  p.cell[bottom][col] = {' ', FaultAttr};
}
