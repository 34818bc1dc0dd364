/*
 * Writes four cells of the title row, either the word in its own attribute or blanks in the
 * title's, which erase it.
 */
#include "runscreen/halt_mark.h"

#include "ui/input.h"
#include "ui/screen.h"

namespace {
constexpr uint8_t TitleAttribute = 31;  // the title row's blanks
}  // namespace

void DrawHaltMark(bool shown) {
  const char* text = shown ? "HALT" : "    ";
  MouseHide();
  for (int i = 0; i < 4; ++i)
    ScrPutCellAt(static_cast<uint8_t>(HaltColumn + i), HaltRow, static_cast<uint8_t>(text[i]),
                 shown ? HaltAttribute : TitleAttribute, 0, 1);
  MouseShow();
}
