// The program store: 4000 lines of exactly 11 characters plus the spare line
// 4001, the editor state and the line count that the checker examines.
// Static for the whole run of the main program.
#pragma once
#include <cstdint>

#include "platform/text.h"

using LineNumber = int16_t;

inline constexpr LineNumber MaxLines = 4000;
inline constexpr LineNumber SpareLine = 4001;
inline constexpr int LineLength = 11;

// A counted string of capacity 11; in the store its length is always 11.
struct ProgramLine {
  uint8_t len = LineLength;
  uint8_t ch[LineLength] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

  // Position p is 1..11.
  uint8_t At(int p) const { return ch[p - 1]; }
  void Set(int p, uint8_t c) { ch[p - 1] = c; }
  bool Blank() const;
  void Clear();
  Text AsText() const;
  // The first 11 characters of t, padded with blanks.
  static ProgramLine From(const Text& t);
  bool operator==(const ProgramLine& o) const;
};

// Lines 1..4001; index 0 is never used.
struct ProgramStoreTable {
  ProgramLine line[SpareLine + 1];
};
extern ProgramStoreTable ProgramStore;

// Line n (1..4001); any other number names the spare line, so no caller can
// reach outside the table.
ProgramLine& StoreLine(LineNumber n);

struct EditorStateRecord {
  LineNumber CurLine;
  int16_t CurCol;
  int16_t WinRow;
  LineNumber TopLine;
  LineNumber BottomLine;
  int16_t TrackedLine;
  int16_t Overwrite;
  uint8_t Modified;
  uint8_t Named;
  Text FileName;  // capacity 40
};
extern EditorStateRecord EditorState;

extern LineNumber LastLine;

inline constexpr int FileNameCapacity = 40;

// 11 blanks into every line 1..4000 and the spare line.
void ClearStore();
// Lines n..4000 move down by one; the old line 4000 goes to the spare line.
void InsertBlankLine(LineNumber n);
// Line n disappears; line 4000 receives the spare line.
void DeleteLine(LineNumber n);
// The highest line with a non-blank character, 1 when all are blank.
LineNumber LastUsedLine();
// The editor state of a fresh program (start-up and "Neu").
void ResetEditorState();
