// The toolkit's corner cases that callers lean on: the cursor each
// operation leaves behind, the hot-text marker limit, frames of minimal
// size, shadows that keep the characters, and the two-call key protocol.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {
class ToolkitEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatStartHeadless();
    KbdReset();
  }
  static uint8_t Ch(int col, int row) { return VideoPages[0].ch[row][col]; }
  static uint8_t Attr(int col, int row) { return VideoPages[0].attr[row][col]; }
  static void Cursor(uint8_t* col, uint8_t* row) { ScrGetCursor(0, col, row); }
  static bool CursorShown() { return (VidGetCursorShape().start & 0x20) == 0; }
  // Every cell of the page set to a pattern that no operation writes.
  static void Scribble() {
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) ScrPutCellAt(static_cast<uint8_t>(c), static_cast<uint8_t>(r), 'x', 0x5A, 0, 1);
  }
};

TEST_F(ToolkitEdges, ClearBlanksEverythingAndHomesTheCursor) {
  Scribble();
  ScrCursorOff();
  ScrClear();
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      ASSERT_EQ(Ch(c, r), ' ') << c << "," << r;
      ASSERT_EQ(Attr(c, r), 7) << c << "," << r;
    }
  uint8_t col, row;
  Cursor(&col, &row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 0);
  EXPECT_FALSE(CursorShown()) << "clearing leaves the cursor shape alone";
}

TEST_F(ToolkitEdges, ShadowsKeepTheCharactersAndTheCursorShape) {
  Scribble();
  ScrWriteText(3, 5, 31, "AB"_cp);  // columns 5 and 6
  ScrCursorOff();
  ScrShadowBox(5, 5, 6, 5);
  EXPECT_EQ(Ch(5, 5), 'A');
  EXPECT_EQ(Ch(6, 5), 'B');
  EXPECT_EQ(Attr(5, 5), 8);
  EXPECT_EQ(Attr(6, 5), 8);
  EXPECT_EQ(Attr(4, 5), 0x5A);
  EXPECT_EQ(Attr(7, 5), 0x5A);
  ScrShadowRow(10, 7, 12);
  for (int c = 9; c <= 13; ++c) {
    EXPECT_EQ(Ch(c, 7), 'x') << c;
    EXPECT_EQ(Attr(c, 7), c >= 10 && c <= 12 ? 8 : 0x5A) << c;
  }
  EXPECT_EQ(Attr(11, 6), 0x5A);
  EXPECT_EQ(Attr(11, 8), 0x5A);
  EXPECT_FALSE(CursorShown());
}

TEST_F(ToolkitEdges, HotTextWithoutMarkersStartsInColumnTwicePos) {
  struct Case {
    uint8_t pos;
    int firstColumn;
  } cases[] = {{0, 0}, {1, 2}, {20, 40}};
  for (const Case& k : cases) {
    Scribble();
    ScrWriteHotText(k.pos, 24, "Kalvex"_cp);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(Ch(k.firstColumn + i, 24), "Kalvex"[i]) << int{k.pos};
      EXPECT_EQ(Attr(k.firstColumn + i, 24), 112) << int{k.pos};
    }
    EXPECT_EQ(Ch(k.firstColumn + 6, 24), 'x');
    if (k.firstColumn > 0) {
      EXPECT_EQ(Ch(k.firstColumn - 1, 24), 'x');
    }
  }
}

TEST_F(ToolkitEdges, OnlyElevenMarkersCloseTheirGap) {
  Scribble();
  // Thirteen marked letters a..m; the twelfth and thirteenth markers keep
  // their cells, which stay as they were.
  ScrWriteHotText(0, 3, "~a~b~c~d~e~f~g~h~i~j~k~l~m"_cp);
  const char letters[] = "abcdefghijk";
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(Ch(i, 3), letters[i]) << i;
    EXPECT_EQ(Attr(i, 3), 116) << i;
  }
  EXPECT_EQ(Ch(11, 3), 'x');
  EXPECT_EQ(Attr(11, 3), 0x5A);
  EXPECT_EQ(Ch(12, 3), 'l');
  EXPECT_EQ(Attr(12, 3), 116);
  EXPECT_EQ(Ch(13, 3), 'x');
  EXPECT_EQ(Ch(14, 3), 'm');
  EXPECT_EQ(Attr(14, 3), 116);
  // A marker marks one letter only; the one after it is normal again.
  ScrWriteHotText(5, 4, "D~OS ~shell"_cp);
  const char expect[] = "DOS shell";
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(Ch(10 + i, 4), expect[i]) << i;
    EXPECT_EQ(Attr(10 + i, 4), i == 1 || i == 4 ? 116 : 112) << i;
  }
}

TEST_F(ToolkitEdges, SmallestFramesAndTheCursorAfterThem) {
  struct Case {
    bool isDouble;
    uint8_t left, top, right, bottom;
  } cases[] = {{true, 10, 3, 11, 4}, {false, 10, 3, 11, 4}, {false, 30, 5, 40, 7}, {true, 0, 0, 79, 24}};
  for (const Case& k : cases) {
    Scribble();
    ScrCursorOff();
    if (k.isDouble)
      ScrDoubleFrame(k.left, k.top, k.right, k.bottom, 31);
    else
      ScrSingleFrame(k.left, k.top, k.right, k.bottom, 31);
    const uint8_t h = k.isDouble ? 205 : 196, v = k.isDouble ? 186 : 179;
    const uint8_t tl = k.isDouble ? 201 : 218, tr = k.isDouble ? 187 : 191;
    const uint8_t bl = k.isDouble ? 200 : 192, br = k.isDouble ? 188 : 217;
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        bool edgeRow = r == k.top || r == k.bottom;
        bool edgeCol = c == k.left || c == k.right;
        bool inside = r >= k.top && r <= k.bottom && c >= k.left && c <= k.right;
        uint8_t want = 'x';
        if (inside && edgeRow && edgeCol)
          want = r == k.top ? (c == k.left ? tl : tr) : (c == k.left ? bl : br);
        else if (inside && edgeRow)
          want = h;
        else if (inside && edgeCol)
          want = v;
        ASSERT_EQ(Ch(c, r), want) << c << "," << r << " frame " << int{k.left} << "," << int{k.top};
        ASSERT_EQ(Attr(c, r), want == 'x' ? 0x5A : 31) << c << "," << r;
      }
    uint8_t col, row;
    Cursor(&col, &row);
    EXPECT_EQ(col, k.right);
    EXPECT_EQ(row, k.bottom);
    EXPECT_TRUE(CursorShown());
  }
}

TEST_F(ToolkitEdges, EmptyBoxWritesNothingButStillShowsTheCursor) {
  Scribble();
  ScrCursorOff();
  ScrFillBox(20, 5, 19, 6, 119);
  ScrFillBox(20, 6, 21, 5, 119);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) ASSERT_EQ(Attr(c, r), 0x5A) << c << "," << r;
  EXPECT_TRUE(CursorShown());
}

TEST_F(ToolkitEdges, DesktopRowsAndShade) {
  Scribble();
  ScrDesktop();
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      ASSERT_EQ(Ch(c, r), 176) << c << "," << r;
      ASSERT_EQ(Attr(c, r), r == 0 || r == 24 ? 119 : 113) << c << "," << r;
    }
  EXPECT_TRUE(CursorShown());
}

TEST_F(ToolkitEdges, ConsoleLineEndsWrapAndScrollFill) {
  for (int r = 0; r < 25; ++r) ScrFillBox(0, static_cast<uint8_t>(r), 79, static_cast<uint8_t>(r), static_cast<TextAttribute>(16 + r));
  // Carriage return alone goes to column 0 of the same row; line feed alone
  // keeps the column.
  ScrGoto(11, 3);
  ScrWriteConsole("abc\rX\nY"_cp);
  EXPECT_EQ(Ch(0, 2), 'X');
  EXPECT_EQ(Ch(10, 2), 'a');
  EXPECT_EQ(Ch(1, 3), 'Y');
  EXPECT_EQ(Attr(1, 3), 16 + 3);
  uint8_t col, row;
  Cursor(&col, &row);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 3);
  // Past column 79 the text goes on at column 0 of the next row.
  ScrGoto(79, 6);
  ScrWriteConsole("pqr"_cp);
  EXPECT_EQ(Ch(78, 5), 'p');
  EXPECT_EQ(Ch(79, 5), 'q');
  EXPECT_EQ(Ch(0, 6), 'r');
  EXPECT_EQ(Attr(0, 6), 16 + 6);
  // A line feed on the last row moves every row up; the new bottom row is
  // blank in the attribute of the cell under the cursor.
  ScrPutCellAt(7, 24, 'z', 0x4E, 0, 1);
  ScrGoto(8, 25);
  ScrWriteConsole("\n"_cp);
  EXPECT_EQ(Ch(0, 5), 'r');
  EXPECT_EQ(Ch(7, 23), 'z');
  EXPECT_EQ(Attr(0, 23), 16 + 24);
  for (int c = 0; c < 80; ++c) {
    ASSERT_EQ(Ch(c, 24), ' ') << c;
    ASSERT_EQ(Attr(c, 24), 0x4E) << c;
  }
  Cursor(&col, &row);
  EXPECT_EQ(col, 7);
  EXPECT_EQ(row, 24);
}

TEST_F(ToolkitEdges, TwoCallKeyProtocol) {
  PlatScriptKey('a', 30);
  PlatScriptKey(0, 60);  // F2
  PlatScriptKey(27, 1);
  EXPECT_EQ(KbdRead(), 'a');
  EXPECT_EQ(KbdPending, 0);
  EXPECT_EQ(KbdRead(), 0);
  EXPECT_EQ(KbdPending, 1);
  // The scan code waits in the program, not in the keyboard buffer: only
  // the Esc behind it counts as waiting.
  EXPECT_EQ(PlatScriptPendingKeys(), 1);
  EXPECT_TRUE(KbdPressed());
  EXPECT_EQ(KbdRead(), 60);
  EXPECT_EQ(PlatScriptPendingKeys(), 1);
  EXPECT_EQ(KbdRead(), 27);
  EXPECT_FALSE(KbdPressed());
  PlatScriptKey(0, 72);
  EXPECT_EQ(KbdRead(), 0);
  EXPECT_FALSE(KbdPressed()) << "after the 0 of the last key nothing is waiting";
  EXPECT_EQ(KbdRead(), 72);
  EXPECT_EQ(KbdPending, 0);
}

// A whole key at once, also when a KbdRead took the 0 of an extended one
// and left its scan code pending.
TEST_F(ToolkitEdges, KbdTakeAnswersAWholeKey) {
  PlatScriptKey('a', 30);
  PlatScriptKey(0, ScanF2);
  PlatScriptKey(0, ScanUp);
  PlatScriptKey(KeyEsc, 1);
  Key a = KbdTake();
  EXPECT_TRUE(a.Is('a'));
  EXPECT_FALSE(a.Extended());
  Key f2 = KbdTake();
  EXPECT_TRUE(f2.IsScan(ScanF2));
  EXPECT_EQ(KbdPending, 0) << "nothing is left for a later read";
  EXPECT_EQ(KbdRead(), 0);
  EXPECT_TRUE(KbdTake().IsScan(ScanUp));
  EXPECT_EQ(KbdPending, 0);
  Key esc = KbdTake();
  EXPECT_TRUE(esc.Is(KeyEsc));
  EXPECT_FALSE(esc.IsScan(1));
  EXPECT_FALSE(KbdPressed());
}

TEST_F(ToolkitEdges, PointerCountNestsLikeTheDriver) {
  MouseReset();
  EXPECT_EQ(MouseVisibility(), -1);
  MouseShow();
  EXPECT_EQ(MouseVisibility(), 0);
  MouseShow();
  EXPECT_EQ(MouseVisibility(), 0) << "a show never goes above visible";
  MouseHide();
  MouseHide();
  MouseShow();
  EXPECT_EQ(MouseVisibility(), -1);
  MouseShow();
  EXPECT_EQ(MouseVisibility(), 0);
}
}  // namespace
