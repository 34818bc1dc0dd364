// The drawing operations on the in-memory pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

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

// A save or restore copies a page in one go; it must leave every page, its
// cursor, the cursor shape and the change count of page 0 as the walk
// through every cell by functions 08h and 09h does, for any pages and
// cursors, pages that do not exist included.
TEST_F(ScreenTest, SaveAndRestoreLeaveWhatTheWalkCellByCellLeaves) {
  auto walk = [](uint8_t from, uint8_t to) {
    VidSetCursorShape(32, 1);
    for (uint8_t row = 0; row < 25; ++row)
      for (uint8_t col = 0; col < 80; ++col) {
        uint8_t ch, attr;
        VidSetCursor(from, row, col);
        VidReadCharAttr(from, &ch, &attr);
        VidSetCursor(to, row, col);
        VidWriteCharAttr(to, ch, attr, 1);
      }
    VidSetCursorShape(11, 12);
  };
  auto same = [](const VideoPage* a, const VideoPage* b) {
    for (int p = 0; p < VidPageCount; ++p)
      if (std::memcmp(&a[p], &b[p], sizeof(VideoPage)) != 0) return false;
    return true;
  };
  std::mt19937 random(28);
  for (int round = 0; round < 300; ++round) {
    for (VideoPage& p : VideoPages) {
      for (auto& row : p.ch)
        for (uint8_t& c : row) c = static_cast<uint8_t>(random());
      for (auto& row : p.attr)
        for (uint8_t& a : row) a = static_cast<uint8_t>(random());
      // Cursors off the page too: the walk places them anyway.
      p.cursorRow = static_cast<uint8_t>(random() % 30);
      p.cursorCol = static_cast<uint8_t>(random() % 90);
    }
    VidSetCursorShape(static_cast<uint8_t>(random() % 40), 12);
    // A save slot, now and then page 0 itself or a page that does not exist.
    uint8_t slot = static_cast<uint8_t>(random() % 10);
    bool save = random() % 2 == 0;
    VideoPage before[VidPageCount];
    std::memcpy(before, VideoPages, sizeof before);
    CursorShape shape = VidGetCursorShape();
    uint32_t generation = VidPage0Generation;

    if (save) walk(0, slot);
    else walk(slot, 0);
    VideoPage walked[VidPageCount];
    std::memcpy(walked, VideoPages, sizeof walked);
    bool walkTouched = VidPage0Generation != generation;

    std::memcpy(VideoPages, before, sizeof before);
    VidSetCursorShape(shape.start, shape.end);
    generation = VidPage0Generation;
    if (save) ScrSave(slot);
    else ScrRestore(slot);
    SCOPED_TRACE(std::string(save ? "save " : "restore ") + std::to_string(slot));
    EXPECT_TRUE(same(VideoPages, walked));
    EXPECT_EQ(VidGetCursorShape().start, 11);
    // The renderer sends page 0 again whenever the walk would have it sent.
    EXPECT_EQ(VidPage0Generation != generation, walkTouched);
  }
}

// Boxes are filled a row at a time; the pages, the cursor and the change
// count of page 0 must be as the walk cell by cell leaves them, for boxes
// anywhere, past the edges of the page and empty ones included.
TEST_F(ScreenTest, FilledBoxesLeaveWhatTheWalkCellByCellLeaves) {
  auto walk = [](int left, int top, int right, int bottom, uint8_t ch, uint8_t attr) {
    VidSetCursorShape(32, 1);
    if (left <= right && top <= bottom)
      for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col) {
          VidSetCursor(0, static_cast<uint8_t>(row), static_cast<uint8_t>(col));
          VidWriteCharAttr(0, ch, attr, 1);
        }
    VidSetCursorShape(11, 12);
  };
  std::mt19937 random(2828);
  for (int round = 0; round < 2000; ++round) {
    for (auto& row : VideoPages[0].ch)
      for (uint8_t& c : row) c = static_cast<uint8_t>(random());
    VideoPages[0].cursorRow = static_cast<uint8_t>(random() % 26);
    VideoPages[0].cursorCol = static_cast<uint8_t>(random() % 81);
    // Mostly inside the page, now and then past its edges or beyond 255.
    int span = round % 5 == 0 ? 256 : 82;
    auto coordinate = [&](int limit) { return static_cast<uint8_t>(random() % static_cast<unsigned>(limit)); };
    uint8_t left = coordinate(span), right = coordinate(span), top = coordinate(span == 256 ? 256 : 27),
            bottom = coordinate(span == 256 ? 256 : 27);
    if (round % 3 != 0) {
      if (left > right) std::swap(left, right);
      if (top > bottom) std::swap(top, bottom);
    }
    bool shade = random() % 2 == 0;
    uint8_t attr = static_cast<uint8_t>(random());
    VideoPage before = VideoPages[0];
    uint32_t generation = VidPage0Generation;
    walk(left, top, right, bottom, shade ? 176 : 32, attr);
    VideoPage walked = VideoPages[0];
    bool walkTouched = VidPage0Generation != generation;
    VideoPages[0] = before;
    generation = VidPage0Generation;
    if (shade) ScrShadeBox(left, top, right, bottom, attr);
    else ScrFillBox(left, top, right, bottom, attr);
    SCOPED_TRACE(std::to_string(left) + "," + std::to_string(top) + " to " + std::to_string(right) + "," +
                 std::to_string(bottom));
    ASSERT_EQ(std::memcmp(&VideoPages[0], &walked, sizeof walked), 0);
    ASSERT_EQ(VidPage0Generation != generation, walkTouched);
  }
}

// Function 09h writes its run as one stretch of the page; it must write
// what the cell-by-cell walk along display memory writes: from the cursor,
// row after row, never past the last cell, nothing from off the page.
TEST_F(ScreenTest, ARunOfCellsIsTheWalkAlongDisplayMemory) {
  std::mt19937 random(909);
  for (int round = 0; round < 3000; ++round) {
    uint8_t page = static_cast<uint8_t>(random() % (VidPageCount + 1));
    uint8_t row = static_cast<uint8_t>(random() % 27), col = static_cast<uint8_t>(random() % 82);
    uint16_t count = static_cast<uint16_t>(round % 4 == 0 ? random() % 65536 : random() % 2100);
    uint8_t ch = static_cast<uint8_t>(random()), attr = static_cast<uint8_t>(random());
    for (VideoPage& p : VideoPages) {
      for (auto& r : p.ch)
        for (uint8_t& c : r) c = static_cast<uint8_t>(random());
      for (auto& r : p.attr)
        for (uint8_t& a : r) a = static_cast<uint8_t>(random());
    }
    VidSetCursor(page, row, col);
    VideoPage expected[VidPageCount];
    std::memcpy(expected, VideoPages, sizeof expected);
    if (page < VidPageCount && row < VidRows && col < VidColumns)
      for (int i = row * VidColumns + col, n = 0; n < count && i < VidRows * VidColumns; ++i, ++n) {
        expected[page].ch[i / VidColumns][i % VidColumns] = ch;
        expected[page].attr[i / VidColumns][i % VidColumns] = attr;
      }
    VidWriteCharAttr(page, ch, attr, count);
    SCOPED_TRACE("page " + std::to_string(page) + " at " + std::to_string(row) + "," + std::to_string(col) +
                 " count " + std::to_string(count));
    ASSERT_EQ(std::memcmp(expected, VideoPages, sizeof expected), 0);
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
