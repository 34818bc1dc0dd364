#include "ui/screen.h"

#include "platform/video.h"

void ScrSetCursor(uint8_t page, uint8_t row, uint8_t col) { VidSetCursor(page, row, col); }

void ScrGoto(uint8_t col, uint8_t row) {
  VidSetCursor(0, static_cast<uint8_t>(row - 1), static_cast<uint8_t>(col - 1));
}

void ScrGetCursor(uint8_t page, uint8_t* col, uint8_t* row) { VidGetCursor(page, row, col); }

void ScrCursorOff() { VidSetCursorShape(32, 1); }
void ScrCursorOn() { VidSetCursorShape(11, 12); }

void ScrPutCell(uint8_t ch, TextAttribute attr, uint16_t count) {
  VidWriteCharAttr(0, ch, attr, count);
}

void ScrPutCellAt(uint8_t col, uint8_t row, uint8_t ch, TextAttribute attr, uint8_t page,
                  uint16_t count) {
  ScrSetCursor(page, row, col);
  VidWriteCharAttr(page, ch, attr, count);
}

void ScrReadCell(uint8_t page, uint8_t col, uint8_t row, uint8_t* ch, TextAttribute* attr) {
  ScrSetCursor(page, row, col);
  VidReadCharAttr(page, ch, attr);
}

void ScrClear() {
  VidScrollWindow(false, 0, 7, 0, 0, 24, 79);
  ScrSetCursor(0, 0, 0);
}

void ScrWriteText(uint8_t pos, uint8_t row, TextAttribute attr, const Text& text) {
  // The loop counter is a byte: from pos + 1 to pos + length, the end taken
  // modulo 256, so a text that would run past 255 writes nothing at all.
  int start = pos + 1;
  int end = (pos + text.len) & 0xFF;
  for (int k = start; k <= end; ++k) {
    int i = k - pos;
    int column = 2 * pos + i - 2;
    ScrSetCursor(0, row, static_cast<uint8_t>(column));
    ScrPutCell(text.At(i), attr, 1);
  }
}

void ScrWriteHotText(uint8_t pos, uint8_t row, const Text& text) {
  TextAttribute a = 112;
  int markers = 0;
  int lastMarker = 0;
  int start = pos + 1;
  int end = (pos + text.len) & 0xFF;
  for (int k = start; k <= end; ++k) {
    int i = k - pos;
    uint8_t c = text.At(i);
    if (c == '~') {
      a = 116;
      lastMarker = i;
    }
    if (i == lastMarker + 2) a = 112;
    if (c != '~') {
      ScrSetCursor(0, row, static_cast<uint8_t>(2 * pos + i - 1 - markers));
      ScrPutCell(c, a, 1);
    } else if (markers < 11) {
      ++markers;
    }
  }
}

namespace {
// A box is filled a row at a time; the cells are those that a walk cell
// by cell through the cursor would write (none past the right edge of the
// page), and the cursor is left where that walk ends.
void FillCells(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t ch,
               TextAttribute attr) {
  ScrCursorOff();
  if (left <= right && top <= bottom) {
    int last = right < VidColumns ? right : VidColumns - 1;
    if (left <= last)
      for (int row = top; row <= bottom; ++row) {
        ScrSetCursor(0, static_cast<uint8_t>(row), left);
        ScrPutCell(ch, attr, static_cast<uint16_t>(last - left + 1));
      }
    ScrSetCursor(0, bottom, right);
  }
  ScrCursorOn();
}

struct FrameChars {
  uint8_t horizontal, vertical, topLeft, bottomLeft, topRight, bottomRight;
};

void Frame(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, TextAttribute attr,
           const FrameChars& f) {
  ScrCursorOff();
  uint16_t edge = static_cast<uint16_t>(right - left);
  ScrSetCursor(0, top, left);
  ScrPutCell(f.horizontal, attr, edge);
  ScrSetCursor(0, bottom, left);
  ScrPutCell(f.horizontal, attr, edge);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    ScrSetCursor(0, static_cast<uint8_t>(row), left);
    ScrPutCell(f.vertical, attr, 1);
  }
  for (int row = top + 1; row <= bottom - 1; ++row) {
    ScrSetCursor(0, static_cast<uint8_t>(row), right);
    ScrPutCell(f.vertical, attr, 1);
  }
  ScrSetCursor(0, top, left);
  ScrPutCell(f.topLeft, attr, 1);
  ScrSetCursor(0, bottom, left);
  ScrPutCell(f.bottomLeft, attr, 1);
  ScrSetCursor(0, top, right);
  ScrPutCell(f.topRight, attr, 1);
  ScrSetCursor(0, bottom, right);
  ScrPutCell(f.bottomRight, attr, 1);
  ScrCursorOn();
}
}  // namespace

void ScrFillBox(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, TextAttribute attr) {
  FillCells(left, top, right, bottom, 32, attr);
}

void ScrShadeBox(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, TextAttribute attr) {
  FillCells(left, top, right, bottom, 176, attr);
}

void ScrDoubleFrame(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, TextAttribute attr) {
  Frame(left, top, right, bottom, attr, {205, 186, 201, 200, 187, 188});
}

void ScrSingleFrame(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, TextAttribute attr) {
  Frame(left, top, right, bottom, attr, {196, 179, 218, 192, 191, 217});
}

void ScrShadowBox(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) {
      uint8_t ch;
      TextAttribute attr;
      ScrReadCell(0, static_cast<uint8_t>(col), static_cast<uint8_t>(row), &ch, &attr);
      ScrPutCell(ch, 8, 1);
    }
}

void ScrShadowRow(uint8_t left, uint8_t row, uint8_t right) { ScrShadowBox(left, row, right, row); }

void ScrDesktop() {
  ScrShadeBox(0, 0, 79, 0, 119);
  ScrShadeBox(0, 1, 79, 23, 113);
  ScrShadeBox(0, 24, 79, 24, 119);
}

namespace {
// A save or restore reads and writes every cell through the cursor of
// both pages; the cells go in one copy, and both cursors are left where
// that walk ends, on the last cell.
void CopyPage(uint8_t from, uint8_t to) {
  ScrCursorOff();
  VidCopyCells(from, to);
  ScrSetCursor(from, 24, 79);
  ScrSetCursor(to, 24, 79);
  ScrCursorOn();
}
}  // namespace

void ScrSave(uint8_t slot) { CopyPage(0, slot); }
void ScrRestore(uint8_t slot) { CopyPage(slot, 0); }

void ScrWriteConsole(const Text& text) {
  for (int i = 0; i < text.len; ++i) {
    uint8_t c = text.ch[i];
    uint8_t row, col;
    VidGetCursor(0, &row, &col);
    if (row > 24) row = 24;
    bool newLine = false;
    if (c == 13) {
      col = 0;
    } else if (c == 10) {
      newLine = true;
    } else {
      uint8_t old;
      TextAttribute attr;
      VidReadCharAttr(0, &old, &attr);
      VidWriteCharAttr(0, c, attr, 1);
      if (++col > 79) {
        col = 0;
        newLine = true;
      }
    }
    if (newLine) {
      if (row == 24) {
        // The new bottom row takes the attribute of the cell at the cursor.
        uint8_t old;
        TextAttribute attr;
        VidSetCursor(0, row, col);
        VidReadCharAttr(0, &old, &attr);
        VidScrollWindow(true, 1, attr, 0, 0, 24, 79);
      } else {
        ++row;
      }
    }
    VidSetCursor(0, row, col);
  }
}
