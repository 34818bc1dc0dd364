// The editor's keys driven through main-loop passes: the store, the cursor,
// LastLine, the marker and the window on the screen.
#include <vector>

#include "shell/commands.h"
#include "tests/unit/store_test_support.h"
#include "ui/screen.h"

using namespace kxtest;

namespace {
// One key as PlatScriptKey takes it: an ordinary key has its character in ch and scan 0, an
// extended key has ch 0 and its scan code.
struct KeyCode {
  uint8_t ch;
  uint8_t scan;
};
constexpr KeyCode K(uint8_t c) { return {c, 0}; }
constexpr KeyCode X(uint8_t s) { return {0, s}; }
constexpr KeyCode Enter = K(13), Bs = K(8), Del = X(83), Ins = X(82), Home = X(71), End = X(79), Up = X(72),
                  Down = X(80), Left = X(75), Right = X(77), PgUp = X(73), PgDn = X(81), CtrlPgUp = X(132),
                  CtrlPgDn = X(118);

// One editing case: the store, cursor and LastLine before, the keys, and the state after them.
// Only the lines named in expect are compared, so an empty list checks no text beyond what the
// window comparison covers. wantModified has no value that skips its check.
struct EditCase {
  const char* name;
  std::vector<std::pair<int, std::string>> lines;  // before
  LineNumber line;
  int16_t col;
  LineNumber lastLine;
  std::vector<KeyCode> keys;
  std::vector<std::pair<int, std::string>> expect;  // after
  LineNumber wantLine;
  int16_t wantCol;
  LineNumber wantLast;  // -1: not checked
  uint8_t wantModified;
  LineNumber wantTop = -1;  // -1: not checked
};

std::vector<KeyCode> Typed(const char* s) {
  std::vector<KeyCode> k;
  for (; *s; ++s) k.push_back(K(static_cast<uint8_t>(*s)));
  return k;
}

// Takes a by value and appends to that copy, so calls can be nested without changing the lists
// passed in.
std::vector<KeyCode> Cat(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<KeyCode> Repeat(KeyCode k, int n) { return std::vector<KeyCode>(static_cast<size_t>(n), k); }

// The table is built at the first call and stays in place, so the returned reference remains
// valid. Rows are positional: a field added to EditCase anywhere but the end shifts the values in
// them all.
const std::vector<EditCase>& Cases() {
  static const std::vector<EditCase> cases = {
      {"InsertTyping", {}, 1, 0, 1, Typed("U E1"), {{1, "U E1"}}, 1, 4, 1, 1},
      {"InsertDropsPositionEleven", {{1, "ABCDEFGHIJK"}}, 1, 0, 1, Typed("X"), {{1, "XABCDEFGHIJ"}}, 1, 1, 1, 1},
      {"InsertInTheMiddle", {{1, "UE1"}}, 1, 1, 1, Typed(" "), {{1, "U E1"}}, 1, 2, 1, 1},
      {"OverwriteReplacesOnePosition", {{1, "ABCDEFGHIJK"}}, 1, 3, 1, Cat({Ins}, Typed("X")), {{1, "ABCXEFGHIJK"}}, 1, 4, 1, 1},
      {"TypingAtColumnElevenIgnored", {{1, "ABCDEFGHIJK"}}, 1, 11, 1, Typed("Z"), {{1, "ABCDEFGHIJK"}}, 1, 11, 1, 0},
      {"UmlautStoredAsTyped", {}, 1, 0, 1, {K(132), K(225), K(9)}, {{1, "\x84\xE1\x09"}}, 1, 3, 1, 1},
      {"CaseKept", {}, 1, 0, 1, Typed("ue1"), {{1, "ue1"}}, 1, 3, 1, 1},
      {"TypingRaisesLastLine", {}, 250, 0, 10, Typed("L"), {{250, "L"}}, 250, 1, 250, 1},
      {"EndBehindLastCharacter", {{1, "U E1"}}, 1, 0, 1, {End}, {{1, "U E1"}}, 1, 4, 1, 0},
      {"EndOnBlankLine", {}, 1, 7, 1, {End}, {}, 1, 0, 1, 0},
      {"EndOnFullLine", {{1, "ABCDEFGHIJK"}}, 1, 0, 1, {End}, {}, 1, 11, 1, 0},
      {"HomeLeftRightLimits", {{1, "AB"}}, 1, 5, 1, Cat(Cat({Home, Left}, Repeat(Right, 13)), {}), {}, 1, 11, 1, 0},
      {"DelAtColumnZero", {{1, "U E1"}}, 1, 0, 1, {Del}, {{1, " E1"}}, 1, 0, 1, 1},
      {"DelBehindLastPositionChangesNothing", {{1, "ABCDEFGHIJK"}}, 1, 11, 1, {Del}, {{1, "ABCDEFGHIJK"}}, 1, 11, 1, 1},
      {"BackspaceAtColumnOne", {{1, "U E1"}}, 1, 1, 1, {Bs}, {{1, " E1"}}, 1, 0, 1, 1},
      {"BackspaceAtColumnZeroDeletesLine",
       {{4, "FOUR"}, {5, "FIVE"}, {6, "SIX"}}, 5, 0, 6, {Bs}, {{4, "FOUR"}, {5, "SIX"}, {6, ""}}, 4, 0, 6, 1},
      {"BackspaceOnLineOneKeepsLineOne", {{1, "ONE"}, {2, "TWO"}}, 1, 0, 2, {Bs}, {{1, "TWO"}, {2, ""}}, 1, 0, 2, 1},
      {"BackspaceScrollsWhenLineLeavesWindowTop",
       {{30, "THIRTY"}, {31, "NEXT"}}, 31, 0, 31, Cat(Repeat(Up, 20), {Bs}), {{29, "THIRTY"}, {30, "NEXT"}, {31, ""}}, 10, 0,
       31, 1, 10},
      {"EnterAtColumnZeroMovesLineDown", {{1, "U E1"}}, 1, 0, 1, {Enter}, {{1, ""}, {2, "U E1"}}, 2, 0, 2, 1},
      {"EnterBehindTextOpensLineBelow", {{1, "U E1"}, {2, "=A1"}}, 1, 4, 2, {Enter}, {{1, "U E1"}, {2, ""}, {3, "=A1"}}, 2, 0, 3, 1},
      {"EnterOnBlankBetweenOpAndOperand", {{1, "U E1"}}, 1, 1, 1, {Enter}, {{1, ""}, {2, "U E1"}}, 2, 0, 2, 1},
      {"EnterAtColumnElevenOpensLineBelow", {{1, "ABCDEFGHIJK"}}, 1, 11, 1, {Enter}, {{1, "ABCDEFGHIJK"}, {2, ""}}, 2, 0, 2, 1},
      {"EnterOnLine4000DoesNothing", {{4000, "END"}}, 4000, 0, 4000, {Enter}, {{4000, "END"}}, 4000, 0, 4000, 0},
      {"EnterPushesLine4000Out", {{4000, "GONE"}, {3999, "STAYS"}}, 10, 0, 4000, {Enter}, {{4000, "STAYS"}}, 11, 0, 4000, 1},
      {"EnterScrollsAtWindowBottom", {}, 21, 0, 21, {Enter}, {}, 22, 0, -1, 1, 2},
      {"DownRaisesLastLine", {}, 1, 0, 1, Repeat(Down, 29), {}, 30, 0, 29, 0, 10},
      {"DownStopsAtLine4000", {}, 3999, 0, 1, Repeat(Down, 3), {}, 4000, 0, -1, 0},
      {"UpStopsAtLineOne", {}, 2, 3, 1, Repeat(Up, 3), {}, 1, 3, 1, 0, 1},
      {"PageDownByTwentyOne", {}, 5, 2, 1, {PgDn}, {}, 26, 2, 1, 0, 22},
      {"PageDownNearTheEndOnlyRedraws", {}, 3990, 4, 1, {PgDn}, {}, 3990, 4, 1, 0, 3970},
      {"PageUpByTwentyOne", {}, 60, 2, 1, {PgUp}, {}, 39, 2, 1, 0, 19},
      {"PageUpNearTheTopGoesToLineOne", {}, 10, 3, 1, {PgUp}, {}, 1, 3, 1, 0, 1},
      {"PageUpAboveLineOneKeepsWindowRow", {}, 22, 0, 1, {PgUp}, {}, 1, 0, 1, 0, -19},
      {"CtrlPgDnBelowTwentyOneDoesNothing", {}, 3, 2, 20, {CtrlPgDn}, {}, 3, 2, 20, 0, 1},
      {"CtrlPgDnGoesToLastLine", {}, 3, 2, 50, {CtrlPgDn}, {}, 50, 2, 50, 0, 30},
      {"CtrlPgUpGoesHome", {}, 70, 5, 80, {CtrlPgUp}, {}, 1, 0, 80, 0, 1},
  };
  return cases;
}

// GoogleTest finds this through the type's namespace and prints the case name in messages instead
// of the raw bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditorKeys : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditorKeys, Act) {
  const EditCase& c = GetParam();
  StartEditor();
  for (auto& [n, s] : c.lines) SetLine(static_cast<LineNumber>(n), s);
  // Set after the lines are filled in, so the case's own value stands. It may be smaller than the
  // cursor line, as in TypingRaisesLastLine with 10 against 250.
  LastLine = c.lastLine;
  PlaceCursor(c.line, c.col);
  // All keys are queued before the first one is served, so only the state after the last key is
  // checked.
  for (const KeyCode& k : c.keys) PlatScriptKey(k.ch, k.scan);
  RunKeys();
  const EditorStateRecord& e = EditorState;
  for (auto& [n, s] : c.expect) EXPECT_EQ(Line(static_cast<LineNumber>(n)), Padded(s)) << "line " << n;
  EXPECT_EQ(e.CurLine, c.wantLine);
  EXPECT_EQ(e.CurCol, c.wantCol);
  if (c.wantLast >= 0) {
    EXPECT_EQ(LastLine, c.wantLast);
  }
  if (c.wantTop != -1) {
    EXPECT_EQ(e.TopLine, c.wantTop);
  }
  EXPECT_EQ(e.BottomLine, e.TopLine + 20);
  EXPECT_EQ(e.CurLine, e.TopLine + e.WinRow - 1);
  EXPECT_EQ(e.Modified, c.wantModified);
  EXPECT_EQ(Ch(24, 1), c.wantModified ? 15 : ' ');
  EXPECT_EQ(Attr(24, 1), 112);
  // The window shows the store; rows over lines outside 1..4000 are blank.
  for (int r = 1; r <= 21; ++r) {
    int i = e.TopLine + r - 1;
    // The range is tested before the store is read, since i can be zero or negative here: with the
    // top at -19, window rows 1 to 20 stand for lines -19 to 0.
    std::string want = i >= 1 && i <= MaxLines ? Line(static_cast<LineNumber>(i)) : Padded("");
    EXPECT_EQ(ScreenText(r + 1, 1, 11), want) << "window row " << r;
    for (int p = 1; p <= 11; ++p) EXPECT_EQ(Attr(r + 1, p), 30);
  }
  // The cursor stands on the cursor position.
  EXPECT_EQ(VideoPages[0].cursorRow, e.WinRow + 1);
  // CurCol runs from 0 to 11, one more than the text positions, so behind a full line the cursor
  // stands in screen column 12, just right of the text.
  EXPECT_EQ(VideoPages[0].cursorCol, e.CurCol + 1);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, EditorKeys, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<EditCase>& i) { return std::string(i.param.name); });

TEST(EditorField, LineColumnFieldFollowsTheCursor) {
  StartEditor();
  MainLoopPass();
  EXPECT_EQ(ScreenText(23, 2, 7), "   1: 1");
  for (int c = 2; c <= 8; ++c) EXPECT_EQ(Attr(23, c), 31);
  PlaceCursor(1234, 11);
  MainLoopPass();
  // The field counts columns from 1 while CurCol counts from 0, so column 11 shows as 12.
  EXPECT_EQ(ScreenText(23, 2, 7), "1234:12");
  Ext(71);
  RunKeys();
  EXPECT_EQ(ScreenText(23, 2, 7), "1234: 1");
}

TEST(EditorField, CursorShapeFollowsInsertAndOverwrite) {
  StartEditor();
  MainLoopPass();
  EXPECT_EQ(VidGetCursorShape().start, 11);
  EXPECT_EQ(VidGetCursorShape().end, 12);
  // Ins switches from inserting, the state after StartEditor, to overwriting. The switch alone
  // must not count as a change to the program.
  Ext(82);
  RunKeys();
  EXPECT_EQ(VidGetCursorShape().start, 1);
  EXPECT_EQ(VidGetCursorShape().end, 17);
  EXPECT_EQ(EditorState.Modified, 0);
}

TEST(EditorMouse, ClickPlacesTheCursor) {
  StartEditor();
  PlaceCursor(40, 0);  // TopLine 20
  struct {
    uint16_t x, y;
    LineNumber line;
    int16_t col;
  } clicks[] = {{8, 16, 20, 0}, {88, 176, 40, 10}, {48, 96, 30, 5}, {96, 96, 30, 5} /* column 11 unreachable */,
                {8, 184, 30, 5} /* below the window */};
  for (auto& c : clicks) {
    PlatScriptMouse(c.x, c.y, true, false);
    PlatScriptMouse(c.x, c.y, false, false);
    MainLoopPass();
    MainLoopPass();
    EXPECT_EQ(EditorState.CurLine, c.line) << c.x << "," << c.y;
    EXPECT_EQ(EditorState.CurCol, c.col) << c.x << "," << c.y;
    EXPECT_EQ(EditorState.WinRow, EditorState.CurLine - EditorState.TopLine + 1);
  }
}

TEST(EditorMouse, ClickOnRowOutsideTheProgramLeavesTheCursor) {
  StartEditor();
  PlaceCursor(22, 4);
  Ext(73);  // PgUp: window rows 1..20 show lines -19..0
  RunKeys();
  // If the top were not -19, the click below could hit a real line and the test would prove
  // nothing.
  ASSERT_EQ(EditorState.TopLine, -19);
  PlatScriptMouse(16, 16, true, false);
  PlatScriptMouse(16, 16, false, false);
  MainLoopPass();
  MainLoopPass();
  EXPECT_EQ(EditorState.CurLine, 1);
  EXPECT_EQ(EditorState.CurCol, 4);
  EXPECT_EQ(EditorState.WinRow, 21);
}

TEST(EditorMouse, HeldButtonOutsideKeepsTheKeyboardWaiting) {
  StartEditor();
  // Pixel 400, 120 is screen column 50, row 15, well right of the program text.
  PlatScriptMouse(400, 120, true, false);
  Type("A");
  for (int i = 0; i < 5; ++i) MainLoopPass();
  EXPECT_EQ(Line(1), Padded(""));
  PlatScriptMouse(400, 120, false, false);
  MainLoopPass();
  EXPECT_EQ(Line(1), Padded("A"));
}

TEST(EditorKeysMisc, CtrlCTypedAsKeyIsIgnored) {
  StartEditor();
  // Not every control code is dropped: the table stores code 9 as typed.
  Key(3);
  RunKeys();
  EXPECT_EQ(Line(1), Padded(""));
  EXPECT_EQ(EditorState.Modified, 0);
}
}  // namespace

namespace {
TEST(EditorWithMenuOpen, OnlyMovingKeysActAndEscClosesTheMenu) {
  StartEditor();
  SetLine(1, "U E1");
  PlaceCursor(1, 2);
  // The screen is saved before the cell is drawn over it, because closing the menu restores this
  // copy. Saved afterwards, the '#' would come back and the check for 176 would fail.
  ScrSave(SaveSlotBase);
  // ScrPutCellAt takes the column first, Ch the row first: this cell is Ch(3, 20).
  ScrPutCellAt(20, 3, '#', 112, 0, 1);  // stands for the drop-down
  MenuOpen = 1;
  Type("x");
  Key(8);  // Backspace
  Key(3);
  RunKeys();
  EXPECT_EQ(Line(1), Padded("U E1"));
  EXPECT_EQ(EditorState.Modified, 0);
  EXPECT_EQ(EditorState.CurCol, 2);
  EXPECT_FALSE(VidGetCursorShape().start < 32) << "cursor hidden while the menu is open";
  Ext(79);  // End acts with the menu open
  RunKeys();
  EXPECT_EQ(EditorState.CurCol, 4);
  Key(27);
  RunKeys();
  EXPECT_EQ(MenuOpen, 0);
  EXPECT_EQ(Ch(3, 20), 176);  // the screen under the menu is back
  EXPECT_EQ(VidGetCursorShape().start, 11);
}
}  // namespace

namespace {
// Keys that move the cursor act under the open menu and the field follows on
// the screen; closing the menu brings back the screen saved when it opened,
// with the field as it was then. The field must show the cursor again.
TEST(EditorWithMenuOpen, FieldShowsTheCursorAfterTheMenuCloses) {
  for (bool byClick : {false, true}) {
    SCOPED_TRACE(byClick ? "click outside" : "Esc");
    StartEditor();
    PlaceCursor(5, 3);
    MainLoopPass();
    // The old position must be on the screen before the menu opens, so that the saved copy holds a
    // field that differs from the final one.
    ASSERT_EQ(ScreenText(23, 2, 7), "   5: 4");
    Ext(32);   // Alt-D
    Ext(132);  // Ctrl-PgUp
    RunKeys();
    ASSERT_EQ(MenuOpen, 1);
    ASSERT_EQ(ScreenText(23, 2, 7), "   1: 1");
    if (byClick) {
      PlatScriptMouse(400, 120, true, false);
      PlatScriptMouse(400, 120, false, false);
      MainLoopPass();
    } else {
      Key(27);
    }
    RunKeys();
    EXPECT_EQ(MenuOpen, 0);
    EXPECT_EQ(ScreenText(23, 2, 7), "   1: 1");
    for (int c = 2; c <= 8; ++c) EXPECT_EQ(Attr(23, c), 31);
  }
}

// The items that take the menu away themselves bring back the old field too.
TEST(EditorWithMenuOpen, FieldShowsTheCursorAfterAnItemClosedTheMenu) {
  StartEditor();
  PlaceCursor(5, 3);
  MainLoopPass();
  ASSERT_EQ(ScreenText(23, 2, 7), "   5: 4");
  Ext(32);   // Alt-D
  Ext(132);  // Ctrl-PgUp
  Key('d');  // "Drucken": the heading dialog ...
  // Queued ahead with the others, so that it is already waiting when the dialog asks for a key.
  Key(27);   // ... left with Esc
  RunKeys();
  ASSERT_EQ(MenuOpen, 0);
  MainLoopPass();
  EXPECT_EQ(ScreenText(23, 2, 7), "   1: 1");
}

// Without a move under the menu the field is not written again, so what a
// save left in its first cell stays, as before.
TEST(EditorWithMenuOpen, FieldUntouchedWhenTheCursorStayed) {
  StartEditor();
  MainLoopPass();
  // Overwrites the blank that starts the field "   1: 1". Any redraw of the field would put the
  // blank back, so a surviving 205 shows that none took place.
  ScrPutCellAt(2, 23, 205, 31, 0, 1);  // as a save leaves it
  Ext(32);
  Key(27);
  RunKeys();
  EXPECT_EQ(MenuOpen, 0);
  EXPECT_EQ(Ch(23, 2), 205);
}
}  // namespace

namespace {
// Alt-E with the menu open takes the menu off before the save question; EXIT
// returns to the editor, whose field must show where the cursor went.
TEST(EditorWithMenuOpen, FieldShowsTheCursorAfterACancelledExit) {
  StartEditor();
  // A longer second line makes a wrong move visible: if Down moved the cursor, End would stop
  // behind "=A1" and the field would read 2: 4.
  SetLine(2, "=A1");
  PlaceCursor(1, 0);
  // Typing sets Modified, which Alt-E needs in order to ask its question, and puts 1: 2 on the
  // screen that the menu will save.
  Type("U");
  RunKeys();
  ASSERT_EQ(ScreenText(23, 2, 7), "   1: 2");
  Ext(32);  // Alt-D
  Ext(80);  // Down moves the highlight, not the cursor
  Ext(79);  // End
  RunKeys();
  ASSERT_EQ(ScreenText(23, 2, 7), "   1: 2");
  // Moves the cursor away from the saved 1: 2, so the field is right at the end only if it was
  // written again.
  Ext(71);  // Home
  RunKeys();
  ASSERT_EQ(ScreenText(23, 2, 7), "   1: 1");
  Ext(18);  // Alt-E
  Key('e');  // EXIT
  RunKeys();
  EXPECT_EQ(MenuOpen, 0);
  // The change is still marked as unsaved after the cancelled exit.
  EXPECT_EQ(EditorState.Modified, 1);
  EXPECT_EQ(ScreenText(23, 2, 7), "   1: 1");
}
}  // namespace
