// The program store's operations and the line count rules.
#include "tests/unit/store_test_support.h"

using namespace kxtest;

namespace {
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearStore(); }
};

TEST_F(StoreTest, LastUsedLineOfBlankStoreIsOne) { EXPECT_EQ(LastUsedLine(), 1); }

TEST_F(StoreTest, CharacterInPositionElevenCountsAsUsed) {
  StoreLine(37).Set(11, 'X');
  EXPECT_EQ(LastUsedLine(), 37);
  StoreLine(4000).Set(1, 'Y');
  EXPECT_EQ(LastUsedLine(), 4000);
}

TEST_F(StoreTest, InsertAtLineOnePushesLine4000IntoSpare) {
  for (LineNumber n = 1; n <= MaxLines; ++n) SetLine(n, std::to_string(n));
  InsertBlankLine(1);
  EXPECT_EQ(Line(1), Padded(""));
  EXPECT_EQ(Line(2), Padded("1"));
  EXPECT_EQ(Line(4000), Padded("3999"));
  EXPECT_EQ(Line(SpareLine), Padded("4000"));
}

TEST_F(StoreTest, DeleteBringsSpareLineIntoLine4000) {
  SetLine(4000, "LAST");
  SetLine(5, "FIVE");
  SetLine(6, "SIX");
  DeleteLine(5);
  EXPECT_EQ(Line(5), Padded("SIX"));
  EXPECT_EQ(Line(3999), Padded("LAST"));
  EXPECT_EQ(Line(4000), Padded(""));
  DeleteLine(4000);
  EXPECT_EQ(Line(4000), Padded(""));
}

TEST_F(StoreTest, OperationsOutsideTheTableTouchNothing) {
  SetLine(1, "ONE");
  InsertBlankLine(0);
  InsertBlankLine(4001);
  DeleteLine(-3);
  // 4001 is valid for StoreLine but not as a line to delete.
  DeleteLine(4001);
  EXPECT_EQ(Line(1), Padded("ONE"));
  // Any number outside 1..4001 names the spare line, never memory beside it.
  EXPECT_EQ(&StoreLine(0), &StoreLine(SpareLine));
  EXPECT_EQ(&StoreLine(-32768), &StoreLine(SpareLine));
  EXPECT_EQ(&StoreLine(4002), &StoreLine(SpareLine));
}

TEST_F(StoreTest, ResetGivesTheFreshProgram) {
  EditorState.CurLine = 77;
  EditorState.Modified = 1;
  LastLine = 300;
  ResetEditorState();
  EXPECT_EQ(EditorState.CurLine, 1);
  EXPECT_EQ(EditorState.BottomLine, 21);
  EXPECT_EQ(EditorState.Modified, 0);
  EXPECT_EQ(EditorState.Named, 0);
  EXPECT_EQ(LastLine, 1);
  EXPECT_TRUE(EditorState.FileName == "NONAME.KVX"_cp);
}

TEST(StoreMainLoop, SpareLineIsBlankAfterEveryPass) {
  StartEditor();
  SetLine(4000, "PUSHED");
  PlaceCursor(1, 0);
  Key(13);  // Enter pushes line 4000 into the spare line
  MainLoopPass();
  EXPECT_EQ(Line(SpareLine), Padded("PUSHED"));
  // The pass that handles Enter leaves the pushed text readable; the following pass blanks it.
  MainLoopPass();
  EXPECT_EQ(Line(SpareLine), Padded(""));
}

TEST(StoreMainLoop, DeleteLineLeavesLastLineAlone) {
  StartEditor();
  PlaceCursor(3, 0);
  Type("A");
  RunKeys();
  EXPECT_EQ(LastLine, 3);
  // Typing moved the cursor to column 1, where Backspace would not remove the line.
  Ext(71);   // Home
  Key(8);    // Backspace at column 0: line 3 goes
  RunKeys();
  EXPECT_EQ(LastLine, 3);
}
}  // namespace
