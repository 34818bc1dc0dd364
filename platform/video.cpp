/*
 * Keeps the text pages in memory, each with characters, attributes and its own cursor. Cell reads
 * and writes happen at that cursor, so VidSetCursor comes first; neither moves it.
 * VidPage0Generation rises when page 0 or the cursor shape is set anew, which lets a reader detect
 * a change by comparing numbers.
 */
#include "platform/video.h"

#include <cstring>

VideoPage VideoPages[VidPageCount];
uint32_t VidPage0Generation = 0;

namespace {
CursorShape shape = {11, 12};

inline bool Valid(uint8_t page) { return page < VidPageCount; }
// Other pages leave the generation alone.
inline void Touch(uint8_t page) {
  if (page == 0) ++VidPage0Generation;
}
}  // namespace

void VidReset() {
  for (auto& p : VideoPages) {
    for (int r = 0; r < VidRows; ++r)
      for (int c = 0; c < VidColumns; ++c) {
        p.ch[r][c] = 32;
        p.attr[r][c] = 7;
      }
    p.cursorRow = 0;
    p.cursorCol = 0;
  }
  shape = {11, 12};
  ++VidPage0Generation;
}

void VidSetCursor(uint8_t page, uint8_t row, uint8_t col) {
  if (!Valid(page)) return;
  VideoPage& p = VideoPages[page];
  // Setting the same position again must not look like a change to page 0.
  if (p.cursorRow == row && p.cursorCol == col) return;
  p.cursorRow = row;
  p.cursorCol = col;
  Touch(page);
}

void VidGetCursor(uint8_t page, uint8_t* row, uint8_t* col) {
  if (!Valid(page)) {
    *row = *col = 0;
    return;
  }
  *row = VideoPages[page].cursorRow;
  *col = VideoPages[page].cursorCol;
}

// One shape serves all pages, so a new one counts as a change whichever page is in use.
void VidSetCursorShape(uint8_t start, uint8_t end) {
  if (shape.start == start && shape.end == end) return;
  shape = {start, end};
  ++VidPage0Generation;
}

CursorShape VidGetCursorShape() { return shape; }

void VidWriteCharAttr(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count) {
  if (!Valid(page)) return;
  VideoPage& p = VideoPages[page];
  // A cursor placed off the page writes nothing (the BIOS would write into
  // memory beyond the page; here nothing outside the page may change).
  if (p.cursorRow >= VidRows || p.cursorCol >= VidColumns) return;
  // The rows lie one after the other, so the run is one stretch of each.
  int index = p.cursorRow * VidColumns + p.cursorCol;
  // The run is cut at the end of the page: from the last cell, a count of 5 writes one cell.
  int n = count < VidRows * VidColumns - index ? count : VidRows * VidColumns - index;
  std::memset(&p.ch[0][0] + index, ch, static_cast<size_t>(n));
  std::memset(&p.attr[0][0] + index, attr, static_cast<size_t>(n));
  Touch(page);
}

void VidReadCharAttr(uint8_t page, uint8_t* ch, uint8_t* attr) {
  if (!Valid(page)) {
    *ch = 32;
    *attr = 7;
    return;
  }
  const VideoPage& p = VideoPages[page];
  if (p.cursorRow >= VidRows || p.cursorCol >= VidColumns) {
    *ch = 32;
    *attr = 7;
    return;
  }
  *ch = p.ch[p.cursorRow][p.cursorCol];
  *attr = p.attr[p.cursorRow][p.cursorCol];
}

// Copies cells but not the cursor. An invalid source page blanks the target instead.
void VidCopyCells(uint8_t from, uint8_t to) {
  if (!Valid(to) || from == to) return;
  VideoPage& p = VideoPages[to];
  if (Valid(from)) {
    std::memcpy(p.ch, VideoPages[from].ch, sizeof p.ch);
    std::memcpy(p.attr, VideoPages[from].attr, sizeof p.attr);
  } else {
    std::memset(p.ch, 32, sizeof p.ch);
    std::memset(p.attr, 7, sizeof p.attr);
  }
  Touch(to);
}

void VidScrollWindow(bool up, uint8_t lines, uint8_t attr, uint8_t top, uint8_t left,
                     uint8_t bottom, uint8_t right) {
  if (bottom >= VidRows) bottom = VidRows - 1;
  if (right >= VidColumns) right = VidColumns - 1;
  if (top > bottom || left > right) return;
  VideoPage& p = VideoPages[0];
  int height = bottom - top + 1;
  // Zero lines, or at least the window's height, blanks the whole window.
  if (lines == 0 || lines >= height) lines = static_cast<uint8_t>(height);
  for (int i = 0; i < height; ++i) {
    // Rows are handled in the scroll direction so that each source is read before it is
    // overwritten. Up by 1 in rows 5 to 8: 5 takes 6, 6 takes 7, 7 takes 8, and 8 is blanked with
    // attr.
    int dst = up ? top + i : bottom - i;
    int src = up ? dst + lines : dst - lines;
    bool fromWindow = up ? src <= bottom : src >= top;
    for (int c = left; c <= right; ++c) {
      if (fromWindow) {
        p.ch[dst][c] = p.ch[src][c];
        p.attr[dst][c] = p.attr[src][c];
      } else {
        p.ch[dst][c] = 32;
        p.attr[dst][c] = attr;
      }
    }
  }
  Touch(0);
}
