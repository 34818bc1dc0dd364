// The three-button dialog, driven headless through the Port dialog: its
// look, the press/drag/release rules and the key table.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "shell/button_box.h"
#include "shell/commands.h"
#include "shell/main_program.h"
#include "shell/port_dialog.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace {
constexpr uint8_t Background = 0xB1;  // a shade character, so kept characters show
constexpr uint8_t BackgroundAttr = 0x1E;

struct Expected {
  uint8_t ch;
  uint8_t attr;
};

const char* const PortTitle = "  Port ein/ausschalten  ";
const char* const PortLabels[3] = {"   AN   ", "  AUS   ", "  EXIT  "};
const int PortMarked[3] = {27, 37, 49};  // columns of N, A, E

// The dialog as it must look, built from its drawing rules, with button
// `pressed` (0..2, or -1) in its pressed look.
Expected ExpectedCell(int row, int col, int pressed) {
  Expected e = {Background, BackgroundAttr};
  // The dialog keeps the clock running; the scripted time is 12:00.
  if (row == 0 && col >= 73 && col <= 77) return {static_cast<uint8_t>("12:00"[col - 73]), 112};
  bool inBox = row >= 10 && row <= 15 && col >= 21 && col <= 57;
  if ((row == 16 && col >= 23 && col <= 59) || (col >= 58 && col <= 59 && row >= 11 && row <= 15))
    e.attr = 8;
  if (!inBox) return e;
  e = {' ', 125};
  bool top = row == 10, bottom = row == 15, left = col == 21, right = col == 57;
  if (top || bottom) e = {205, 127};
  if (left || right) e = {186, 127};
  if (top && left) e = {201, 127};
  if (top && right) e = {187, 127};
  if (bottom && left) e = {200, 127};
  if (bottom && right) e = {188, 127};
  if (row == 11 && col >= 28 && col < 28 + 24) e = {static_cast<uint8_t>(PortTitle[col - 28]), 112};
  for (int b = 0; b < 3; ++b) {
    int s = ButtonStartColumn[b];
    if (b == pressed) {
      if (row == 13 && col >= s && col <= s + 9) e = {' ', 125};
      if (row == 14 && col >= s && col <= s + 8) e = {' ', 125};
      if (row == 13 && col >= s + 1 && col <= s + 8)
        e = {static_cast<uint8_t>(PortLabels[b][col - s - 1]),
             static_cast<uint8_t>(col == PortMarked[b] + 1 ? 36 : 46)};
    } else {
      if (row == 13 && col >= s && col <= s + 7)
        e = {static_cast<uint8_t>(PortLabels[b][col - s]),
             static_cast<uint8_t>(col == PortMarked[b] ? 36 : 46)};
      if (row == 13 && col == s + 8) e = {220, 112};
      if (row == 14 && col == s) e = {' ', 112};
      if (row == 14 && col >= s + 1 && col <= s + 8) e = {223, 112};
    }
  }
  return e;
}

void ExpectDialog(int pressed) {
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      Expected e = ExpectedCell(row, col, pressed);
      ASSERT_EQ(VideoPages[0].ch[row][col], e.ch) << "row " << row << " col " << col;
      ASSERT_EQ(VideoPages[0].attr[row][col], e.attr) << "row " << row << " col " << col;
    }
}

class ButtonBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatStartHeadless();
    KbdReset();
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) ScrPutCellAt(static_cast<uint8_t>(c), static_cast<uint8_t>(r),
                                                Background, BackgroundAttr, 0, 1);
    MouseReset();
    ShownMinute = 999;
  }
  // A mouse report at the given poll from now on.
  static void Mouse(uint16_t x, uint16_t y, bool left, uint64_t at) {
    PlatScriptMouse(x, y, left, false, at);
  }
};

TEST_F(ButtonBoxTest, LooksAsDrawnAndKeyAnswersWithoutPressedLook) {
  PlatScriptKey('A', 0, 10);
  EXPECT_EQ(PortDialog(), PortAnswerOff);
  ExpectDialog(-1);
  EXPECT_EQ(VidGetCursorShape().start, 32) << "the cursor is hidden while the box waits";
}

TEST_F(ButtonBoxTest, KeyTable) {
  struct Case {
    uint8_t key;
    uint8_t answer;
  } cases[] = {{'n', PortAnswerOn}, {'N', PortAnswerOn}, {'a', PortAnswerOff},
               {'A', PortAnswerOff}, {'e', PortAnswerExit}, {'E', PortAnswerExit}};
  for (const Case& c : cases) {
    SetUp();
    PlatScriptKey(c.key, 0);
    EXPECT_EQ(PortDialog(), c.answer) << c.key;
  }
}

TEST_F(ButtonBoxTest, OtherKeysAreIgnoredAndAScanCodeIsNeverALetter) {
  // F7's scan code is 65, the code of "A"; Alt-N's is 49, Ctrl-PgUp's 132.
  PlatScriptKey(13, 28);
  PlatScriptKey(27, 1);
  PlatScriptKey(0, 65);
  PlatScriptKey(0, 49);
  PlatScriptKey('x', 45);
  PlatScriptKey('e', 18, 40);
  EXPECT_EQ(PortDialog(), PortAnswerExit);
  EXPECT_EQ(KbdPending, 0);
}

TEST_F(ButtonBoxTest, PressShowsPressedLookAndReleaseOverItAnswers) {
  for (int b = 0; b < 3; ++b) {
    SetUp();
    uint16_t x = static_cast<uint16_t>(8 * ButtonStartColumn[b]);
    Mouse(x, ButtonMouseY, true, 5);
    PlatScriptKey('q', 16, 30);  // ignored, and lets the test look mid-press
    Mouse(static_cast<uint16_t>(x + 56), ButtonMouseY, false, 60);
    uint8_t answers[3] = {PortAnswerOn, PortAnswerOff, PortAnswerExit};
    EXPECT_EQ(PortDialog(), answers[b]) << b;
    ExpectDialog(b);
    EXPECT_EQ(VidGetCursorShape().start, 11) << "a click answer shows the cursor";
  }
}

TEST_F(ButtonBoxTest, DraggingOffAPressedButtonAnswersNothing) {
  Mouse(184, ButtonMouseY, true, 5);   // press AN
  Mouse(300, ButtonMouseY, true, 15);  // held onto AUS
  Mouse(300, ButtonMouseY, false, 25); // released over AUS
  Mouse(300, ButtonMouseY, true, 35);  // a fresh press on AUS is a press again
  PlatScriptKey('E', 18, 60);
  EXPECT_EQ(PortDialog(), PortAnswerExit);
  ExpectDialog(1);
}

TEST_F(ButtonBoxTest, DraggingOffRedrawsTheButtonNormal) {
  Mouse(184, ButtonMouseY, true, 5);
  Mouse(184, 112, true, 15);  // one row below the buttons
  PlatScriptKey('E', 18, 40);
  EXPECT_EQ(PortDialog(), PortAnswerExit);
  ExpectDialog(-1);
}

TEST_F(ButtonBoxTest, APressThatBeganElsewhereCannotBeDraggedOntoAButton) {
  Mouse(8, 8, true, 5);                 // pressed outside the box
  Mouse(184, ButtonMouseY, true, 15);   // dragged onto AN
  Mouse(184, ButtonMouseY, false, 25);  // released there
  PlatScriptKey('E', 18, 50);
  EXPECT_EQ(PortDialog(), PortAnswerExit);
  ExpectDialog(-1);
}

TEST_F(ButtonBoxTest, MouseAreaEdges) {
  // 8*s .. 8*(s+7) on pixel row 104 only; a miss ends with the key E.
  struct Case {
    uint16_t x, y;
    uint8_t answer;
  } cases[] = {{184, 104, PortAnswerOn},   {240, 104, PortAnswerOn},  {183, 104, PortAnswerExit},
               {241, 104, PortAnswerExit}, {200, 103, PortAnswerExit}, {200, 105, PortAnswerExit},
               {280, 104, PortAnswerOff},  {336, 104, PortAnswerOff}, {337, 104, PortAnswerExit},
               {432, 104, PortAnswerExit}, {433, 104, PortAnswerExit}};
  for (const Case& c : cases) {
    SetUp();
    Mouse(c.x, c.y, true, 5);
    Mouse(c.x, c.y, false, 15);
    PlatScriptKey('e', 18, 40);
    EXPECT_EQ(PortDialog(), c.answer) << c.x << "," << c.y;
  }
}

TEST_F(ButtonBoxTest, ItemPortSetsPortOnAndExitLeavesIt) {
  struct Case {
    uint8_t before;
    uint8_t key;
    uint8_t after;
  } cases[] = {{0, 'n', 1}, {1, 'n', 1}, {1, 'a', 0}, {0, 'A', 0},
               {0, 'e', 0}, {1, 'E', 1}, {0, 'E', 0}};
  for (const Case& c : cases) {
    SetUp();
    ScrWriteText(1, 5, 31, "editor"_cp);
    ScrSave(SaveSlotBase);
    ScrWriteText(1, 6, 31, "menu over it"_cp);
    PortOn = c.before;
    MenuOpen = 1;
    PlatScriptKey(c.key, 0, 3);
    EXPECT_FALSE(ItemPort());
    EXPECT_EQ(PortOn, c.after) << "before " << int(c.before) << " key " << c.key;
    EXPECT_EQ(MenuOpen, 0);
    // The editor comes back without the menu and without the dialog.
    for (int r = 0; r < 25; ++r)
      for (int col = 0; col < 80; ++col) {
        ASSERT_EQ(VideoPages[0].ch[r][col], VideoPages[SaveSlotBase].ch[r][col]) << r << "," << col;
        ASSERT_EQ(VideoPages[0].attr[r][col], VideoPages[SaveSlotBase].attr[r][col]);
      }
  }
  PortOn = 0;
}
TEST_F(ButtonBoxTest, TheClockIsRightAfterTheDialog) {
  PlatScriptTime({9, 5, 0, 0});
  UpdateClock();
  ScrSave(SaveSlotBase);
  // The minute turns while the dialog is open.
  PlatScriptKey('q', 16, 10);
  PlatScriptKey('E', 18, 11);
  PlatScriptTime({9, 6, 0, 0});
  ItemPort();
  UpdateClock();  // the next pass of the main loop
  char shown[6] = {};
  for (int i = 0; i < 5; ++i) shown[i] = static_cast<char>(VideoPages[0].ch[0][73 + i]);
  EXPECT_STREQ(shown, "09:06");
}
}  // namespace
