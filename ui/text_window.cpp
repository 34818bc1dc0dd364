/*
 * Holds wrapped rows of text in one shared record and shows them in a framed, scrolling window
 * over the current screen. TextWindowBegin must come first, as it empties the record; the adding
 * functions then all pass through TextWindowAdd, which wraps text into rows. TextWindowShow saves
 * the screen, draws, and handles keys until the window is closed, then puts the screen back.
 * Scrolling only changes the index of the top row and redraws the rows from the record.
 */
#include "ui/text_window.h"

#include "platform/video.h"
#include "ui/input.h"
#include "ui/screen.h"

TextWindowRecord TextWindow;

namespace {
constexpr uint8_t Left = 4, Top = 2, Right = 75, Bottom = 22;
constexpr int Shown = Bottom - Top - 1;  // rows of text between title and footer
constexpr uint8_t Body = 112, Frame = 127, Title = 116;

// What the window covers, kept while it is open.
struct Under {
  uint8_t ch[VidRows][VidColumns];
  uint8_t attr[VidRows][VidColumns];
  uint8_t cursorRow, cursorCol;
  CursorShape shape;
};
// There is one copy, so a second window opened while the first is showing would overwrite the
// screen kept for it.
Under under;

void Keep() {
  // Reading a cell moves the cursor, so the cursor is taken first.
  VidGetCursor(0, &under.cursorRow, &under.cursorCol);
  under.shape = VidGetCursorShape();
  for (int r = 0; r < VidRows; ++r)
    for (int c = 0; c < VidColumns; ++c)
      ScrReadCell(0, static_cast<uint8_t>(c), static_cast<uint8_t>(r), &under.ch[r][c], &under.attr[r][c]);
}

void GiveBack() {
  for (int r = 0; r < VidRows; ++r)
    for (int c = 0; c < VidColumns; ++c)
      ScrPutCellAt(static_cast<uint8_t>(c), static_cast<uint8_t>(r), under.ch[r][c], under.attr[r][c], 0, 1);
  VidSetCursor(0, under.cursorRow, under.cursorCol);
  VidSetCursorShape(under.shape.start, under.shape.end);
}

// Characters past column 74 are dropped, so long text can't overwrite the right frame.
void PutText(uint8_t col, uint8_t row, TextAttribute attr, const Text& t) {
  for (int i = 0; i < t.len && col + i <= Right - 1; ++i)
    ScrPutCellAt(static_cast<uint8_t>(col + i), row, t.ch[i], attr, 0, 1);
}

// The rows inside the frame, each written whole, blanks to its end, so a
// scroll changes only the cells that differ.
void DrawRows() {
  for (int i = 0; i < Shown; ++i) {
    int r = TextWindow.first + i;
    uint8_t row = static_cast<uint8_t>(Top + 1 + i);
    Text t;
    for (int c = 0; c < Right - Left - 1; ++c) t.Append(' ');
    if (r < TextWindow.rows)
      for (int c = 0; c < TextWindow.row[r].len && c + 1 < t.len; ++c) t.ch[c + 1] = TextWindow.row[r].ch[c];
    // The text starts one blank inside the frame, at column 6 (Left + 2), where the sample below
    // is painted over it in its own attribute.
    PutText(Left + 1, row, Body, t);
    if (r < TextWindow.rows)
      for (int c = 0; c < TextWindow.sampleLength[r]; ++c)
        ScrPutCellAt(static_cast<uint8_t>(Left + 2 + c), row, TextWindow.row[r].ch[c], TextWindow.sampleAttribute[r],
                     0, 1);
  }
}

void Draw() {
  ScrFillBox(Left, Top, Right, Bottom, Body);
  ScrDoubleFrame(Left, Top, Right, Bottom, Frame);
  ScrShadowRow(Left + 2, Bottom + 1, Right + 2);
  ScrShadowBox(Right + 1, Top + 1, Right + 2, Bottom);
  Text title;
  title.Append(' ');
  title.Append(TextWindow.title);
  title.Append(' ');
  // Centred on 80 columns: a title of 20 characters, blanks included, starts at (80 - 20) / 2 =
  // 30. It overwrites part of the frame, so the frame is drawn first.
  PutText(static_cast<uint8_t>((Left + Right + 1 - title.len) / 2), Top, Title, title);
  DrawRows();
  // The footer last: once it shows, the whole window stands.
  Text footer = TextWindow.rows > Shown ? " Esc schließt   ↑ ↓ Bild↑ Bild↓ blättern "_cp : " Esc schließt "_cp;
  PutText(static_cast<uint8_t>((Left + Right + 1 - footer.len) / 2), Bottom, Frame, footer);
  ScrCursorOff();
}

void ScrollTo(int first) {
  // With 30 rows and 19 shown, first stops at 11, which puts the last row at the bottom.
  int last = TextWindow.rows > Shown ? TextWindow.rows - Shown : 0;
  if (first > last) first = last;
  if (first < 0) first = 0;
  if (first == TextWindow.first) return;
  TextWindow.first = first;
  DrawRows();
}
}  // namespace

void TextWindowBegin(const Text& title) {
  TextWindow.rows = 0;
  TextWindow.first = 0;
  TextWindow.title = title;
}

void TextWindowAddKey(const Text& key, const Text& does) {
  constexpr int KeyColumn = 14;
  Text row = key;
  while (row.len < KeyColumn) row.Append(' ');
  row.Append(does);
  TextWindowAdd(row, KeyColumn);
}

// An empty paragraph still gives one blank row; once 400 rows are used, the rest is dropped
// silently. The indent must stay below 68, or continuation rows have no room for text.
void TextWindowAdd(const Text& paragraph, int indent) {
  TextWindowRecord& w = TextWindow;
  int at = 0;
  bool firstRow = true;
  do {
    if (w.rows == TextWindowMaxRows) return;
    // Rows are reused from earlier windows, so an old sample length must be cleared.
    w.sampleLength[w.rows] = 0;
    Text& row = w.row[w.rows++];
    row = {};
    int width = TextWindowWidth;
    if (!firstRow)
      for (int i = 0; i < indent; ++i, --width) row.Append(' ');
    // The longest piece up to a blank that fits; a word longer than the
    // row is cut.
    int end = paragraph.len;
    // With 100 characters and the last usable blank at 60, the first row takes 0 to 59 and the
    // next starts at 61.
    if (end - at > width) {
      end = at + width;
      while (end > at && paragraph.ch[end] != ' ') --end;
      if (end == at) end = at + width;
    }
    for (int i = at; i < end; ++i) row.Append(paragraph.ch[i]);
    at = end;
    while (at < paragraph.len && paragraph.ch[at] == ' ') ++at;
    firstRow = false;
  } while (at < paragraph.len);
}

void TextWindowAddSample(const Text& sample, uint8_t attribute, const Text& meaning) {
  Text row = sample;
  row.Append(' ');
  row.Append(meaning);
  int at = TextWindow.rows;
  TextWindowAdd(row, sample.len + 1);
  // Set only after TextWindowAdd, which clears the length; if the record was full, no row was
  // added and at would lie past the arrays.
  if (at < TextWindow.rows) {
    TextWindow.sampleLength[at] = sample.len;
    TextWindow.sampleAttribute[at] = attribute;
  }
}

void TextWindowShow(uint8_t closeScan) {
  MouseHide();
  Keep();
  TextWindow.first = 0;
  Draw();
  for (;;) {
    uint8_t code;
    if (!KbdNextCode(&code, KeyExtended::Kept)) continue;
    if (code == 27) break;
    if (code != 0) continue;
    // The scan code of an extended key waits behind its 0.
    uint8_t scan = KbdRead();
    // Tested before the scroll keys, so a closeScan equal to one of them closes the window.
    if (closeScan != 0 && scan == closeScan) break;
    switch (scan) {
      case 72: ScrollTo(TextWindow.first - 1); break;     // Up
      case 80: ScrollTo(TextWindow.first + 1); break;     // Down
      case 73: ScrollTo(TextWindow.first - Shown); break;  // PgUp
      case 81: ScrollTo(TextWindow.first + Shown); break;  // PgDn
      default: break;
    }
  }
  GiveBack();
  MouseShow();
}
