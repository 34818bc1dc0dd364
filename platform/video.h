// The PC text adapter as the BIOS video service shows it: display pages of
// 80 x 25 cells (a CP437 character byte and an attribute byte each), a cursor
// per page and one cursor shape. Page 0 is what the terminal shows; the
// other pages are storage for the screen save slots. Plain fixed arrays.
#pragma once
#include <cstdint>

inline constexpr int VidColumns = 80;
inline constexpr int VidRows = 25;
inline constexpr int VidPageCount = 8;

struct VideoPage {
  uint8_t ch[VidRows][VidColumns];
  uint8_t attr[VidRows][VidColumns];
  uint8_t cursorRow;
  uint8_t cursorCol;
};

struct CursorShape {
  uint8_t start;
  uint8_t end;
};

// The display memory. Exposed for the renderer and for tests that read the
// screen back; drawing code goes through the Vid operations below.
extern VideoPage VideoPages[VidPageCount];

// Counts every change of page 0, its cursor or the cursor shape, so the
// renderer can tell cheaply that nothing needs to be sent.
extern uint32_t VidPage0Generation;

// Blanks every page (character 32, attribute 7), cursors to 0,0, shape 11..12.
void VidReset();

// Function 02h: place the cursor of a page (0-based row and column).
void VidSetCursor(uint8_t page, uint8_t row, uint8_t col);
// Function 03h: read the cursor of a page.
void VidGetCursor(uint8_t page, uint8_t* row, uint8_t* col);
// Function 01h: cursor shape; start 32 (bit 5 set) hides the cursor.
void VidSetCursorShape(uint8_t start, uint8_t end);
CursorShape VidGetCursorShape();
// Function 09h: count copies of ch in attr from the page's cursor onwards,
// row after row as display memory runs, stopping at the end of the page.
// The cursor does not move.
void VidWriteCharAttr(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count);
// Function 08h: the character and attribute under the page's cursor.
void VidReadCharAttr(uint8_t page, uint8_t* ch, uint8_t* attr);
// Every cell of page from onto page to, as functions 08h and 09h cell by
// cell would leave them (a page that does not exist reads as blanks in
// attribute 7 and takes nothing); the cursors do not move.
void VidCopyCells(uint8_t from, uint8_t to);
// Functions 06h (up) and 07h (down) on page 0: scroll the window by lines
// rows, filling the freed rows with blanks in attr; lines 0 blanks it all.
void VidScrollWindow(bool up, uint8_t lines, uint8_t attr, uint8_t top, uint8_t left,
                     uint8_t bottom, uint8_t right);
