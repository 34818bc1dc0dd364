/*
 * Carries out the editing keys on the stored program lines and the shared EditorState record, then
 * repaints the screen from them. CurLine is the line being edited, WinRow its row in the 21-row
 * window, and TopLine and BottomLine the lines at the window's edges, so a move has to keep them
 * in step. CurCol counts the characters left of the cursor, from 0 to LineLength, so typing lands
 * at position CurCol + 1. Keys that change the text also set Modified, which the exit and menu
 * commands test.
 */
#include "shell/editor.h"

#include "core/store.h"
#include "shell/main_program.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace {
constexpr TextAttribute TextAttr = 30;
constexpr int WindowRows = 21;

EditorStateRecord& E = EditorState;

void RaiseLastLine() {
  if (LastLine < MaxLines) ++LastLine;
}

// Positions from..11 move one place to the left; position 11 becomes blank.
void ShiftLeftFrom(ProgramLine& line, int from) {
  // Runs left to right so that each character is read before its place is overwritten.
  for (int p = from; p < LineLength; ++p) line.Set(p, line.At(p + 1));
  line.Set(LineLength, ' ');
}
}  // namespace

void SetModifiedMarker() {
  if (E.Modified != 0) return;
  ScrPutCellAt(1, 24, 15, 112, 0, 1);
  E.Modified = 1;
}

void ClearModifiedMarker() {
  MouseHide();
  ScrPutCellAt(1, 24, ' ', 112, 0, 1);
  MouseShow();
  E.Modified = 0;
}

void RedrawCursorLine() {
  ScrCursorOff();
  const ProgramLine& line = StoreLine(E.CurLine);
  for (int p = 1; p <= LineLength; ++p)
    ScrPutCellAt(static_cast<uint8_t>(p), static_cast<uint8_t>(E.WinRow + 1), line.At(p), TextAttr, 0, 1);
  ScrCursorOn();
}

void RedrawWindow() {
  MouseHide();
  ScrCursorOff();
  for (int r = 1; r <= WindowRows; ++r) {
    int i = E.TopLine + r - 1;
    auto row = static_cast<uint8_t>(r + 1);
    // A page move shifts the window without clamping it: paging down to CurLine = MaxLines from
    // window row 1 leaves 20 rows past the last line, and these are painted blank.
    if (i >= 1 && i <= MaxLines) {
      const ProgramLine& line = StoreLine(static_cast<LineNumber>(i));
      for (int p = 1; p <= LineLength; ++p) ScrPutCellAt(static_cast<uint8_t>(p), row, line.At(p), TextAttr, 0, 1);
    } else {
      ScrPutCellAt(1, row, ' ', TextAttr, 0, LineLength);
    }
  }
  ScrCursorOn();
  MouseShow();
}

void EditHome() { E.CurCol = 0; }

void EditEnd() {
  const ProgramLine& line = StoreLine(E.CurLine);
  E.CurCol = LineLength;
  while (E.CurCol > 0 && line.At(E.CurCol) == ' ') --E.CurCol;
}

void EditLeft() {
  if (E.CurCol > 0) --E.CurCol;
}

void EditRight() {
  if (E.CurCol < LineLength) ++E.CurCol;
}

void EditUp() {
  if (E.CurLine <= 1) return;
  if (E.WinRow > 1) --E.WinRow;
  --E.TrackedLine;
  --E.CurLine;
  if (E.CurLine < E.TopLine) {
    --E.TopLine;
    --E.BottomLine;
  }
  RedrawWindow();
}

void EditDown() {
  if (E.CurLine >= MaxLines) return;
  ++E.CurLine;
  if (E.WinRow < WindowRows) ++E.WinRow;
  // TrackedLine is compared before it moves: with LastLine 5, the step that finds it at 6 raises
  // LastLine to 6.
  if (E.TrackedLine > LastLine) RaiseLastLine();
  ++E.TrackedLine;
  if (E.CurLine > E.BottomLine) {
    ++E.TopLine;
    ++E.BottomLine;
  }
  RedrawWindow();
}

void EditPageUp() {
  if (E.CurLine - WindowRows >= 1) {
    E.CurLine -= WindowRows;
    E.BottomLine -= WindowRows;
    E.TopLine -= WindowRows;
    E.TrackedLine -= WindowRows;
    RedrawWindow();
  } else if (E.CurLine > 1) {
    E.CurLine = 1;
    E.TrackedLine = 1;
    E.WinRow = 1;
    E.BottomLine = WindowRows;
    E.TopLine = 1;
    RedrawWindow();
  }
}

void EditPageDown() {
  if (E.CurLine + WindowRows <= MaxLines) {
    E.CurLine += WindowRows;
    E.BottomLine += WindowRows;
    E.TopLine += WindowRows;
    E.TrackedLine += WindowRows;
  }
  RedrawWindow();
}

void EditTop() {
  E.CurCol = 0;
  E.CurLine = 1;
  E.WinRow = 1;
  E.TopLine = 1;
  E.BottomLine = WindowRows;
  RedrawWindow();
}

void EditBottom() {
  // A full window needs 21 lines: LastLine 30 gives TopLine 10, while a program of fewer than 21
  // lines leaves the cursor where it is.
  if (LastLine < WindowRows) return;
  if (LastLine > MaxLines) LastLine = MaxLines;
  E.TopLine = static_cast<LineNumber>(LastLine - (WindowRows - 1));
  E.BottomLine = LastLine;
  E.WinRow = WindowRows;
  E.CurLine = LastLine;
  RedrawWindow();
}

void EditToggleOverwrite() { E.Overwrite = static_cast<int16_t>(1 - E.Overwrite); }

void EditDelete() {
  SetModifiedMarker();
  if (E.CurCol < LineLength) ShiftLeftFrom(StoreLine(E.CurLine), E.CurCol + 1);
  RedrawCursorLine();
  RedrawWindow();
}

void EditBackspace() {
  SetModifiedMarker();
  if (E.CurCol > 0) {
    ShiftLeftFrom(StoreLine(E.CurLine), E.CurCol);
    RedrawCursorLine();
    --E.CurCol;
    return;
  }
  DeleteLine(E.CurLine);
  if (E.CurLine > 1) --E.CurLine;
  // WinRow reaches 0 here when the cursor stood in the top row; the window then scrolls up if a
  // line lies above, and the last step sets WinRow back to 1.
  --E.WinRow;
  RedrawWindow();
  if (E.CurLine < E.TopLine) {
    --E.TopLine;
    --E.BottomLine;
    RedrawWindow();
  }
  if (E.WinRow == 0) E.WinRow = 1;
}

void EditEnter() {
  if (E.CurLine >= MaxLines) return;
  SetModifiedMarker();
  MouseHide();
  RaiseLastLine();
  const ProgramLine& line = StoreLine(E.CurLine);
  bool textRightOfCursor = false;
  for (int p = E.CurCol + 1; p <= LineLength; ++p)
    if (line.At(p) != ' ') textRightOfCursor = true;
  // A line is never split: text right of the cursor moves down whole.
  InsertBlankLine(textRightOfCursor ? E.CurLine : static_cast<LineNumber>(E.CurLine + 1));
  if (E.WinRow == WindowRows) {
    ++E.TopLine;
    ++E.BottomLine;
  }
  RedrawWindow();
  // The cursor goes down in both cases: onto the new blank line, or along with the text that was
  // pushed down.
  ++E.CurLine;
  if (E.TrackedLine > LastLine) RaiseLastLine();
  if (E.WinRow < WindowRows) ++E.WinRow;
  E.CurCol = 0;
  MouseShow();
}

void EditType(uint8_t c) {
  if (E.CurCol >= LineLength) return;
  ScrPutCellAt(static_cast<uint8_t>(E.CurCol + 1), static_cast<uint8_t>(E.WinRow + 1), c, TextAttr, 0, 1);
  ++E.CurCol;
  SetModifiedMarker();
  if (E.CurLine > LastLine) LastLine = E.CurLine;
  ProgramLine& line = StoreLine(E.CurLine);
  if (E.Overwrite == 1) {
    line.Set(E.CurCol, c);
    return;
  }
  // Copies from the right end so that nothing is overwritten before it is read; the character in
  // the last position drops out.
  for (int p = LineLength; p > E.CurCol; --p) line.Set(p, line.At(p - 1));
  line.Set(E.CurCol, c);
  RedrawCursorLine();
}
