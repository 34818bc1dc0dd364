// The run screen as the terminal shows it, cell for cell, and the keys and
// clicks that switch inputs, move the arrow and scroll the timer panel.
#include <gtest/gtest.h>

#include <string>

#include "controller/timers.h"
#include "platform/input.h"
#include "platform/video.h"
#include "runscreen/run_screen.h"
#include "runscreen/timer_panel.h"
#include "tests/e2e/run_screen_layout.h"
#include "tests/unit/sim_support.h"
#include "ui/input.h"

namespace {
void ExpectScreen(const RunScreenLayout& s) {
  int wrong = 0;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      uint8_t ch = VideoPages[0].ch[r][c], attr = VideoPages[0].attr[r][c];
      if ((ch != s.ch[r][c] || attr != s.attr[r][c]) && ++wrong <= 20)
        ADD_FAILURE() << "row " << r << " col " << c << ": got " << int(ch) << "/" << int(attr)
                      << ", want " << int(s.ch[r][c]) << "/" << int(s.attr[r][c]);
    }
  EXPECT_EQ(wrong, 0);
}

class RunScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kxtest::FreshState();
    LoadProgram({"U E 1", "= A 1", "U E 12", "= A 26", "PE"});
    StartRun();
  }
  static uint8_t Ch(int r, int c) { return VideoPages[0].ch[r][c]; }
  static uint8_t Attr(int r, int c) { return VideoPages[0].attr[r][c]; }
  // A key taken at the next poll point (the end of the scan).
  static void Key(uint8_t ch, uint8_t scan = 0) {
    PlatScriptKey(ch, scan);
    RunToPollPoint();
  }
  static int ArrowColumn() {
    int found = -1;
    for (int c = 0; c < 80; ++c)
      if (Ch(8, c) == 24) {
        EXPECT_EQ(found, -1) << "two arrows";
        found = c;
      }
    return found;
  }
};

TEST_F(RunScreenTest, StartScreenCellForCell) {
  ExpectScreen(RunScreenAtStart());
  EXPECT_EQ(VidGetCursorShape().start & 32, 32);  // text cursor off
  EXPECT_EQ(MouseVisibility(), 0);
}

TEST_F(RunScreenTest, SpaceSwitchesInputAndRedrawsItsLabel) {
  Key(' ');
  EXPECT_EQ(ProcessImage.Input[1], 1);
  EXPECT_EQ(Attr(7, 5), OnAttribute);
  // The key came at the end of a scan: the next scan lights A1, and its
  // poll point draws it.
  EXPECT_EQ(Attr(19, 5), OffAttribute);
  RunScan();
  EXPECT_EQ(Attr(19, 5), OnAttribute);
  Key(' ');
  EXPECT_EQ(ProcessImage.Input[1], 0);
  EXPECT_EQ(Attr(7, 5), OffAttribute);
  RunScans(2);
  EXPECT_EQ(Attr(19, 5), OffAttribute);
  // Only the label changed: the rest is the start screen again.
  ExpectScreen(RunScreenAtStart());
}

TEST_F(RunScreenTest, ArrowMovesAndWraps) {
  for (int i = 0; i < 9; ++i) Key(0, 77);
  EXPECT_EQ(ArrowColumn(), 23);  // E10
  EXPECT_EQ(Ch(8, 5), 205);     // the rule is back under E1
  EXPECT_EQ(Attr(8, 5), 71);
  Key(0, 77);
  EXPECT_EQ(ArrowColumn(), 26);  // E11
  Key(0, 77);
  Key(' ');
  EXPECT_EQ(ProcessImage.Input[12], 1);
  EXPECT_EQ(Attr(7, 29), OnAttribute);
  EXPECT_EQ(Attr(7, 30), OnAttribute);
  RunScans(2);
  EXPECT_EQ(Attr(19, 71), OnAttribute);  // A26
  EXPECT_EQ(Attr(19, 72), OnAttribute);
  for (int i = 0; i < 14; ++i) Key(0, 77);
  EXPECT_EQ(ArrowColumn(), 71);  // E26
  Key(0, 77);
  EXPECT_EQ(ArrowColumn(), 5);
  Key(0, 75);
  EXPECT_EQ(ArrowColumn(), 71);
  EXPECT_EQ(Ch(8, 5), 205);
}

TEST_F(RunScreenTest, OtherKeysSwitchNothingButExtendedScan32ActsLikeSpace) {
  Key('a');
  Key(13);
  Key(0, 60);  // F2, which the run screen leaves unused (F1 opens its key help)
  for (int n = 1; n <= IoCount; ++n) EXPECT_EQ(ProcessImage.Input[n], 0);
  Key(0, 32);  // Alt-D carries scan code 32
  EXPECT_EQ(ProcessImage.Input[1], 1);
}

TEST_F(RunScreenTest, ClickOnLabelSwitchesOncePerPress) {
  // Second digit of "10" in column 24.
  PlatScriptMouse(24 * 8, 56, true, false);
  RunToPollPoint();
  EXPECT_EQ(ProcessImage.Input[10], 1);
  EXPECT_EQ(Attr(7, 23), OnAttribute);
  EXPECT_EQ(Attr(7, 24), OnAttribute);
  RunScans(3);  // held down: nothing more
  EXPECT_EQ(ProcessImage.Input[10], 1);
  PlatScriptMouse(24 * 8, 56, false, false);
  RunToPollPoint();
  PlatScriptMouse(23 * 8, 56, true, false);
  RunToPollPoint();
  EXPECT_EQ(ProcessImage.Input[10], 0);
  EXPECT_EQ(Attr(7, 23), OffAttribute);
  PlatScriptMouse(23 * 8, 56, false, false);
  RunToPollPoint();
  // A frame character between labels, and a label cell one row off.
  PlatScriptMouse(6 * 8, 56, true, false);
  RunToPollPoint();
  PlatScriptMouse(6 * 8, 56, false, false);
  RunToPollPoint();
  PlatScriptMouse(5 * 8, 64, true, false);
  RunToPollPoint();
  for (int n = 1; n <= IoCount; ++n) EXPECT_EQ(ProcessImage.Input[n], 0) << n;
}

TEST_F(RunScreenTest, ClickReplacesKeyToggleOfTheSameStep) {
  PlatScriptKey(' ', 0);
  PlatScriptMouse(7 * 8, 56, true, false);
  RunToPollPoint();
  EXPECT_EQ(ProcessImage.Input[1], 1);
  EXPECT_EQ(ProcessImage.Input[2], 1);
  // Only the mouse toggle's label is drawn; E1 changed without a redraw.
  EXPECT_EQ(Attr(7, 7), OnAttribute);
  EXPECT_EQ(Attr(7, 5), OffAttribute);
}

TEST_F(RunScreenTest, PanelScrollsAndStopsAt59) {
  ProcessImage.TimerValue[64] = 1234;
  ProcessImage.CounterValue[59] = 65535;
  Key(0, 72);  // Up at the first row: nothing
  EXPECT_EQ(PanelFirst, 1);
  for (int i = 0; i < 60; ++i) Key(0, 80);
  EXPECT_EQ(PanelFirst, 59);
  char row[40];
  std::snprintf(row, sizeof row, " T %2d = %5d    Z %2d = %5d ", 59, 0, 59, 65535);
  for (int k = 0; k < 30; ++k) EXPECT_EQ(Ch(10, 7 + k), static_cast<uint8_t>(row[k])) << k;
  std::snprintf(row, sizeof row, " T %2d = %5d    Z %2d = %5d ", 64, 1234, 64, 0);
  for (int k = 0; k < 30; ++k) EXPECT_EQ(Ch(15, 7 + k), static_cast<uint8_t>(row[k])) << k;
  for (int k = 0; k < 30; ++k) EXPECT_EQ(Attr(15, 7 + k), 31);
  Key(0, 72);
  EXPECT_EQ(PanelFirst, 58);
}

TEST_F(RunScreenTest, PanelRedrawsOnlyForShownNumbers) {
  RunScan();
  uint32_t before = VidPage0Generation;
  ProcessImage.TimerValue[10] = 5;
  RefreshTimerPanel();
  EXPECT_EQ(VidPage0Generation, before);
  ProcessImage.CounterValue[3] = 42;
  RefreshTimerPanel();
  EXPECT_NE(VidPage0Generation, before);
  EXPECT_EQ(Ch(12, 34), '4');
  EXPECT_EQ(Ch(12, 35), '2');
}

TEST_F(RunScreenTest, EscEndsTheRunWithCursorOnAndImageKept) {
  Key(' ');
  RunScans(2);
  PlatScriptKey(27, 0);
  EXPECT_FALSE(RunToPollPoint());
  EXPECT_EQ(VidGetCursorShape().start, 11);
  EXPECT_EQ(ProcessImage.Output[1], 1);
}

TEST_F(RunScreenTest, RunSimulatorReturnsOnEsc) {
  PlatScriptKey(' ', 0, 3);
  PlatScriptKey(27, 0, 40);
  RunSimulator();
  EXPECT_EQ(ProcessImage.Input[1], 1);
  EXPECT_EQ(ProcessImage.Output[1], 1);
  EXPECT_EQ(PlatScriptPendingKeys(), 0);
}

TEST(RunScreenShown, OutputLitInAnEarlierRunIsDrawnOffByTheFirstPollPoint) {
  kxtest::FreshState();
  LoadProgram({"= A 4", "PE"});
  StartRun();
  RunScan();
  ASSERT_EQ(VideoPages[0].attr[19][11], OnAttribute);
  LoadProgram({"NO", "PE"});
  StartRun();
  RunToPollPoint();
  EXPECT_EQ(VideoPages[0].attr[19][11], OffAttribute);
  EXPECT_EQ(OutputShown[4], 0);
}
}  // namespace
