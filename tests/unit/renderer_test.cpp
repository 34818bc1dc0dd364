// Page 0 as terminal output: only the changed cells, the PC colours as
// ANSI colours, CP437 as UTF-8, the cursor and its shape.
#include "platform/renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/video.h"

namespace {

// The output of a Frame() is the difference from the frame before, since st carries what the
// terminal is taken to show. Most tests therefore call Frame() once to use up the full first
// redraw, then compare the next output byte for byte.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatStartHeadless();
    RenderInvalidate(st);
    // A start line of 32 has bit 5 set, which hides the cursor, so the expected strings hold no
    // cursor sequences unless a test sets another shape.
    VidSetCursorShape(32, 1);
  }
  std::string Frame(RenderOptions options = {16, true}) {
    size_t n = RenderFrame(st, VideoPages[0], VidGetCursorShape(), options, buffer);
    return std::string(buffer, n);
  }
  // Rows and columns count from 0 here, while the terminal's addresses count from 1. The page's
  // cursor stays where it was.
  static void Put(int row, int col, uint8_t ch, uint8_t attr) {
    VideoPages[0].ch[row][col] = ch;
    VideoPages[0].attr[row][col] = attr;
  }
  RenderState st;
  char buffer[RenderBufferBytes];
};

TEST_F(RendererTest, FirstFrameClearsAndDrawsEveryCell) {
  std::string f = Frame();
  EXPECT_NE(f.find("\x1b[2J"), std::string::npos);
  size_t blanks = 0;
  for (char c : f) blanks += c == ' ';
  // 25 rows of 80 blank cells make 2000.
  EXPECT_GE(blanks, 2000u);
  EXPECT_EQ(Frame(), "") << "nothing changed, nothing sent";
}

TEST_F(RendererTest, OneChangedCellSendsOnlyThatCell) {
  Frame();
  Put(10, 40, 'X', 7);
  // No colour sequence is expected, because attribute 7 is already in force after the first frame.
  EXPECT_EQ(Frame(), "\x1b[11;41HX");
  Put(10, 40, 'X', 0x1E);  // yellow on blue: only the colours differ
  // The address comes again because writing X moved the terminal's cursor one column on.
  EXPECT_EQ(Frame(), "\x1b[11;41H\x1b[93;44mX");
}

TEST_F(RendererTest, NearbyChangesOnOneRowStepOrRewriteCheaply) {
  Frame();
  Put(3, 0, 'A', 7);
  Put(3, 2, 'B', 7);   // one unchanged plain blank between: written again
  Put(3, 20, 'C', 7);  // far: stepped over
  // After B the cursor stands in column 3, so reaching column 20 takes a step of 17. Rewriting the
  // single blank costs one byte, less than any escape sequence.
  EXPECT_EQ(Frame(), "\x1b[4HA B\x1b[17CC");
}

// The low four bits are the foreground, bits 4 to 6 the background. PC and ANSI swap red and blue:
// 0x4E has background 4, which becomes 41, and foreground 14, which becomes 93. With 8 colours,
// brightness is sent as bold (1) and its absence as 22.
TEST_F(RendererTest, PcColoursBecomeAnsiColours) {
  struct Case {
    uint8_t attr;
    const char* sgr16;
    const char* sgr8;
  };
  const Case cases[] = {
      {0x01, "\x1b[34;40m", "\x1b[22;34;40m"},    // blue
      {0x04, "\x1b[31;40m", "\x1b[22;31;40m"},    // red
      {0x06, "\x1b[33;40m", "\x1b[22;33;40m"},    // brown
      {0x03, "\x1b[36;40m", "\x1b[22;36;40m"},    // cyan
      {0x05, "\x1b[35;40m", "\x1b[22;35;40m"},    // magenta
      {0x08, "\x1b[90;40m", "\x1b[1;30;40m"},     // dark grey (shadows)
      {0x0C, "\x1b[91;40m", "\x1b[1;31;40m"},     // light red
      {0x0E, "\x1b[93;40m", "\x1b[1;33;40m"},     // yellow
      {0x0F, "\x1b[97;40m", "\x1b[1;37;40m"},     // white
      {0x71, "\x1b[34;47m", "\x1b[22;34;47m"},    // blue on light grey
      {0x74, "\x1b[31;47m", "\x1b[22;31;47m"},    // red on light grey (hot letters)
      {0x1F, "\x1b[97;44m", "\x1b[1;37;44m"},     // white on blue
      {0x4E, "\x1b[93;41m", "\x1b[1;33;41m"},     // yellow on red
      {0xF1, "\x1b[34;47m", "\x1b[22;34;47m"},    // bit 7 is not blink: ignored
  };
  for (const Case& c : cases)
    for (int colors : {16, 8}) {
      SetUp();
      Frame({colors, true});
      // Without this, a colour shared with the first frame could be left out, such as the black
      // background of 0x01.
      st.fg = st.bg = st.bold = -1;  // the colours as unknown, so all are sent
      Put(0, 0, 'x', c.attr);
      std::string expect = std::string("\x1b[H") + (colors == 16 ? c.sgr16 : c.sgr8) + "x";
      EXPECT_EQ(Frame({colors, true}), expect) << int(c.attr) << " with " << colors << " colours";
    }
}

TEST_F(RendererTest, EveryCp437CodeBecomesItsGlyph) {
  struct Case {
    uint8_t code;
    const char* utf8;
  };
  const Case cases[] = {{0, " "},         {1, "\xe2\x98\xba"}, {31, "\xe2\x96\xbc"},
                        {127, "\xe2\x8c\x82"}, {132, "\xc3\xa4"},   {176, "\xe2\x96\x91"},
                        {201, "\xe2\x95\x94"}, {225, "\xc3\x9f"},   {255, "\xc2\xa0"}};
  for (const Case& c : cases) {
    SetUp();
    Frame();
    Put(5, 5, c.code, 7);
    std::string f = Frame();
    EXPECT_EQ(f, std::string("\x1b[6;6H") + c.utf8) << int(c.code);
  }
}

TEST_F(RendererTest, SymbolsOfUncertainWidthPlaceTheCursorAgain) {
  Frame();
  Put(2, 0, 1, 7);  // ☺: some terminals draw it two columns wide
  Put(2, 1, 'a', 7);
  // The a has its own address although it is the next cell, since the column after the symbol
  // cannot be relied on.
  EXPECT_EQ(Frame(), "\x1b[3H\xe2\x98\xba\x1b[3;2Ha");
}

TEST_F(RendererTest, CursorPositionAndShape) {
  Frame();
  VidSetCursor(0, 4, 9);
  VidSetCursorShape(11, 12);
  EXPECT_EQ(Frame(), "\x1b[5;10H\x1b[4 q\x1b[?25h") << "a steady underline";
  VidSetCursorShape(1, 17);
  // The cursor is already visible and in place, so only the shape is sent.
  EXPECT_EQ(Frame(), "\x1b[2 q") << "a steady block";
  VidSetCursorShape(32, 1);
  EXPECT_EQ(Frame(), "\x1b[?25l") << "start line with bit 5: hidden";
  VidSetCursor(0, 24, 79);
  EXPECT_EQ(Frame(), "") << "a hidden cursor that moves needs nothing";
}

TEST_F(RendererTest, VisibleCursorIsHiddenWhileCellsAreDrawn) {
  VidSetCursorShape(11, 12);
  Frame();
  Put(0, 0, 'Z', 7);
  // Z needs no address, but writing it moves the cursor on, so it is sent home before being shown
  // again.
  EXPECT_EQ(Frame(), "\x1b[?25lZ\x1b[H\x1b[?25h") << "the cursor stood on the cell already";
}

TEST_F(RendererTest, LastColumnLeavesTheCursorPositionUnknown) {
  Frame();
  Put(7, 79, 'E', 7);
  Put(8, 0, 'F', 7);
  // After column 80 a terminal may hold the wrap back until the next character, so F is addressed
  // explicitly.
  EXPECT_EQ(Frame(), "\x1b[8;80HE\x1b[9HF");
}

TEST_F(RendererTest, InvalidateRedrawsWhole) {
  Frame();
  RenderInvalidate(st);
  std::string f = Frame();
  EXPECT_NE(f.find("\x1b[2J"), std::string::npos);
  EXPECT_GT(f.size(), 2000u);
}

TEST_F(RendererTest, FullFrameOfTheWorstKindFitsTheBuffer) {
  // Codes run from 1 to 31, and the attribute grows by 37 per cell, so neighbours always differ in
  // colour and each cell needs a new colour sequence.
  for (int r = 0; r < VidRows; ++r)
    for (int c = 0; c < VidColumns; ++c) Put(r, c, static_cast<uint8_t>(1 + (r * 80 + c) % 31), static_cast<uint8_t>((r * 80 + c) * 37));
  VidSetCursorShape(11, 12);
  std::string f = Frame({8, true});
  EXPECT_LT(f.size(), RenderBufferBytes);
}

TEST_F(RendererTest, TooSmallShowsTheOneLineAndForcesARedraw) {
  Frame();
  size_t n = RenderTooSmall(st, buffer);
  std::string f(buffer, n);
  EXPECT_NE(f.find("Das Terminal ist zu klein: mindestens 80 \xc3\x97 25 Zeichen."), std::string::npos);
  // The page itself is unchanged, so the clear can only come from the state that RenderTooSmall
  // left.
  EXPECT_NE(Frame().find("\x1b[2J"), std::string::npos);
}

}  // namespace
