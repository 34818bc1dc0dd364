// The drawing operations on the in-memory pages.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/video.h"
#include "ui/screen.h"

namespace {
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { PlatStartHeadless(); }
  static uint8_t Ch(int row, int col) { return VideoPages[0].ch[row][col]; }
  static uint8_t Attr(int row, int col) { return VideoPages[0].attr[row][col]; }
};

TEST_F(ScreenTest, WriteTextStartsInColumnTwicePosMinusOne) {
  ScrWriteText(12, 13, 46, "   AN   "_cp);
  for (int c = 23; c <= 30; ++c) EXPECT_EQ(Attr(13, c), 46) << c;
  EXPECT_EQ(Ch(13, 26), 'A');
  EXPECT_EQ(Attr(13, 22), 7);
  EXPECT_EQ(Attr(13, 31), 7);
  ScrWriteText(16, 13, 112, "▄"_cp);
  EXPECT_EQ(Ch(13, 31), 220);
}

TEST_F(ScreenTest, WriteTextPastByteRangeWritesNothing) {
  Text t;
  for (int i = 0; i < 200; ++i) t.Append('x');
  ScrWriteText(60, 0, 31, t);  // 60 + 200 > 255
  for (int c = 0; c < 80; ++c) EXPECT_EQ(Ch(0, c), ' ');
  ScrWriteText(5, 0, 31, Text{});
  for (int c = 0; c < 80; ++c) EXPECT_EQ(Attr(0, c), 7);
}

TEST_F(ScreenTest, HotTextMarkers) {
  ScrWriteHotText(0, 0, "    ~Datei    ~Ausführen"_cp);
  EXPECT_EQ(Ch(0, 4), 'D');
  EXPECT_EQ(Attr(0, 4), 116);
  EXPECT_EQ(Attr(0, 5), 112);
  EXPECT_EQ(Ch(0, 13), 'A');
  EXPECT_EQ(Attr(0, 13), 116);
  EXPECT_EQ(Ch(0, 16), 'f');
  EXPECT_EQ(Ch(0, 17), 129);  // ü
  ScrWriteHotText(5, 1, "~~x"_cp);
  EXPECT_EQ(Ch(1, 10), 'x');
  EXPECT_EQ(Attr(1, 10), 116);
}

TEST_F(ScreenTest, FrameWithTwoRowsHasOnlyCornersAndEdges) {
  ScrFillBox(21, 10, 56, 11, 119);
  ScrDoubleFrame(21, 10, 56, 11, 127);
  EXPECT_EQ(Ch(10, 21), 201);
  EXPECT_EQ(Ch(11, 21), 200);
  EXPECT_EQ(Ch(10, 56), 187);
  EXPECT_EQ(Ch(11, 56), 188);
  EXPECT_EQ(Ch(10, 30), 205);
  EXPECT_EQ(VidGetCursorShape().start, 11);
}

TEST_F(ScreenTest, SaveAndRestoreEverySlot) {
  for (uint8_t slot : {1, 4, 5, 6}) {
    ScrDesktop();
    ScrWriteText(1, 3, 31, "slot"_cp);
    ScrSave(slot);
    ScrClear();
    ScrRestore(slot);
    EXPECT_EQ(Ch(3, 1), 's');
    EXPECT_EQ(Attr(3, 1), 31);
    EXPECT_EQ(Ch(10, 10), 176);
    uint8_t row, col;
    VidGetCursor(0, &row, &col);
    EXPECT_EQ(row, 24);
    EXPECT_EQ(col, 79);
  }
}

TEST_F(ScreenTest, ConsoleKeepsAttributesAndScrolls) {
  ScrFillBox(0, 0, 79, 24, 30);
  ScrGoto(79, 25);
  ScrWriteConsole("ab"_cp);  // b wraps past column 79 on the last row
  EXPECT_EQ(Ch(23, 78), 'a');
  EXPECT_EQ(Ch(23, 79), 'b');
  EXPECT_EQ(Attr(23, 78), 30);
  uint8_t row, col;
  VidGetCursor(0, &row, &col);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(col, 0);
}
}  // namespace
