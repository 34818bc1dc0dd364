/*
 * Keeps the program as one global table of fixed-width lines. Inserting and deleting copy whole
 * lines between neighbouring slots and leave LastLine alone. LastUsedLine finds the end by
 * scanning instead.
 */
#include "core/store.h"

ProgramStoreTable ProgramStore;
EditorStateRecord EditorState;
LineNumber LastLine = 1;

bool ProgramLine::Blank() const {
  for (uint8_t c : ch)
    if (c != ' ') return false;
  return true;
}

void ProgramLine::Clear() {
  len = LineLength;
  for (uint8_t& c : ch) c = ' ';
}

Text ProgramLine::AsText() const { return MakeText(ch, LineLength); }

ProgramLine ProgramLine::From(const Text& t) {
  ProgramLine l;
  for (int i = 0; i < LineLength && i < t.len; ++i) l.ch[i] = t.ch[i];
  return l;
}

// Compares the characters only; len takes no part.
bool ProgramLine::operator==(const ProgramLine& o) const {
  for (int i = 0; i < LineLength; ++i)
    if (ch[i] != o.ch[i]) return false;
  return true;
}

ProgramLine& StoreLine(LineNumber n) {
  if (n < 1 || n > SpareLine) n = SpareLine;
  return ProgramStore.line[n];
}

void ClearStore() {
  for (LineNumber n = 1; n <= SpareLine; ++n) ProgramStore.line[n].Clear();
}

void InsertBlankLine(LineNumber n) {
  if (n < 1 || n > MaxLines) return;
  // From the top down, or line n would be copied over everything after it; the last line moves
  // into the slot beyond MaxLines.
  for (LineNumber i = MaxLines; i >= n; --i) ProgramStore.line[i + 1] = ProgramStore.line[i];
  ProgramStore.line[n].Clear();
}

void DeleteLine(LineNumber n) {
  if (n < 1 || n > MaxLines) return;
  // The slot beyond MaxLines fills the last line and keeps its own content.
  for (LineNumber i = n; i <= MaxLines; ++i) ProgramStore.line[i] = ProgramStore.line[i + 1];
}

LineNumber LastUsedLine() {
  LineNumber n = MaxLines;
  while (n > 1 && ProgramStore.line[n].Blank()) --n;
  return n;
}

void ResetEditorState() {
  EditorState.CurLine = 1;
  EditorState.CurCol = 0;
  EditorState.WinRow = 1;
  EditorState.TopLine = 1;
  EditorState.BottomLine = 21;
  EditorState.TrackedLine = 1;
  EditorState.Overwrite = 0;
  EditorState.Modified = 0;
  EditorState.Named = 0;
  EditorState.FileName = "NONAME.KVX"_cp;
  LastLine = 1;
}
