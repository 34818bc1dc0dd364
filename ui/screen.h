// The drawing half of the toolkit: cursor control, cells, text runs, boxes,
// frames, shadows, the desktop, hot-key menu text, console text and the
// screen save slots. Every cell goes through the video service one call at a
// time; positions are 0-based unless an operation says otherwise.
#pragma once
#include <cstdint>

#include "platform/text.h"

using TextAttribute = uint8_t;

struct ScreenCell {
  uint8_t ch;
  TextAttribute attr;
};

// The four save slots, named by the display page that holds them.
enum ScreenSave : uint8_t { SaveSlotBase = 1, SaveSlotDos = 4, SaveSlotError = 5, SaveSlotChild = 6 };

void ScrSetCursor(uint8_t page, uint8_t row, uint8_t col);
// 1-based column and row.
void ScrGoto(uint8_t col, uint8_t row);
void ScrGetCursor(uint8_t page, uint8_t* col, uint8_t* row);
void ScrCursorOff();
void ScrCursorOn();
// Count copies of ch in attr on page 0 from the cursor on; the cursor stays.
void ScrPutCell(uint8_t ch, TextAttribute attr, uint16_t count);
void ScrPutCellAt(uint8_t col, uint8_t row, uint8_t ch, TextAttribute attr, uint8_t page,
                  uint16_t count);
void ScrReadCell(uint8_t page, uint8_t col, uint8_t row, uint8_t* ch, TextAttribute* attr);
void ScrClear();
// The first character lands in column 2*pos - 1.
void ScrWriteText(uint8_t pos, uint8_t row, TextAttribute attr, const Text& text);
// Menu text: the first character lands in column 2*pos; "~" takes no cell
// and shows the next character in 116, all others in 112.
void ScrWriteHotText(uint8_t pos, uint8_t row, const Text& text);
void ScrFillBox(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, TextAttribute attr);
void ScrDoubleFrame(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, TextAttribute attr);
void ScrSingleFrame(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, TextAttribute attr);
void ScrShadowBox(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
void ScrShadowRow(uint8_t left, uint8_t row, uint8_t right);
void ScrShadeBox(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, TextAttribute attr);
void ScrDesktop();
void ScrSave(uint8_t slot);
void ScrRestore(uint8_t slot);
// Writes at the page-0 cursor like the console output: each character keeps
// the attribute of its cell, CR and LF move the cursor, row 24 scrolls.
void ScrWriteConsole(const Text& text);
