// "Ausführen" in a real terminal: the check, the run screen as the user
// sees it, switching inputs with keys and the mouse, and the way back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/run_screen_layout.h"
#include "tests/harness/terminal_harness.h"

namespace {
using harness::Key;
using harness::Terminal;

constexpr char Title[] = " Ausführungsteil";

void StartWith(Terminal& t, const std::string& program) {
  t.WriteFile("prog.kvx", program);
  t.Start("kalvex", {.args = {"prog.kvx"}});
  ASSERT_TRUE(t.WaitForTextAnywhere("PROG.KVX"));
}

::testing::AssertionResult ShowsRunScreenAtStart(const Terminal& t) {
  RunScreenLayout s = RunScreenAtStart();
  std::vector<std::vector<harness::Cell>> expected(25);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) expected[r].push_back(harness::ExpectedCell(s.ch[r][c], s.attr[r][c]));
  return t.MatchesCells(expected);
}

TEST(RunCommand, CorrectProgramRunsAndEscReturnsWithRewrittenLines) {
  Terminal t;
  StartWith(t, "ue1\r\n=a1\r\npe\r\n");
  ASSERT_TRUE(t.WaitForText(1, 2, "ue1"));
  t.Press(Key::Right, 3);
  ASSERT_TRUE(t.WaitUntil([&] { return t.CursorState().col == 4; }));
  uint8_t marker = t.At(1, 24).ch;
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(1, 1, Title));
  ASSERT_TRUE(t.WaitStable());
  EXPECT_TRUE(ShowsRunScreenAtStart(t)) << t.Picture();
  EXPECT_FALSE(t.CursorState().visible);

  // Space under E1: the label lights, and the "=" line lights A1.
  t.Type(" ");
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(5, 19).attr == 116; })) << t.Picture();
  EXPECT_EQ(t.At(5, 7).attr, 116);
  t.Type(" ");
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(5, 19).attr == 71; })) << t.Picture();
  EXPECT_EQ(t.At(5, 7).attr, 71);

  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1"));
  EXPECT_TRUE(t.Matches(1, 2, {"U  E      1", "=  A      1", "PE         "}, {"fffffffffff", "fffffffffff", "fffffffffff"},
                        {{'f', 30}}))
      << t.Picture();
  EXPECT_TRUE(t.WaitUntil([&] { return t.CursorState().col == 4 && t.CursorState().row == 2; }))
      << t.Picture();
  EXPECT_EQ(t.At(1, 24).ch, marker);  // loading left it unmodified; the rewrite is no change
}

TEST(RunCommand, ModifiedMarkerSurvivesTheRun) {
  Terminal t;
  StartWith(t, "ue1\r\n=a1\r\npe\r\n");
  ASSERT_TRUE(t.WaitForText(1, 2, "ue1"));
  t.Press(Key::Down, 4);
  t.Type("x");
  ASSERT_TRUE(t.WaitForText(1, 6, "x"));
  uint8_t marker = t.At(1, 24).ch;
  ASSERT_NE(marker, ' ');
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(1, 1, Title));
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1"));
  EXPECT_EQ(t.At(1, 24).ch, marker);
  EXPECT_TRUE(t.WaitForText(1, 6, "x"));  // lines after "PE" stay as typed
}

TEST(RunCommand, ErrorShowsTheBoxAndNoRun) {
  Terminal t;
  StartWith(t, "ue1\r\n=a10\r\npe\r\n");
  ASSERT_TRUE(t.WaitForText(1, 2, "ue1"));
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(31, 10, " Fehlermeldung ")) << t.Picture();
  EXPECT_TRUE(t.WaitForText(23, 11, "Fehler   2             Linie:   2"));
  EXPECT_EQ(t.Find(Title).first, -1);
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitForText(1, 3, "=  A1     0")) << t.Picture();
  EXPECT_TRUE(t.WaitForText(1, 2, "U  E      1"));
  EXPECT_EQ(t.Find("Fehlermeldung").first, -1);
  EXPECT_EQ(t.Find(Title).first, -1);
}

TEST(RunCommand, ArrowKeysClickAndTimerPanel) {
  Terminal t;
  StartWith(t, "ue 12\r\n=a 26\r\nue 10\r\nlkt5\r\nset1\r\nut1\r\n=a2\r\npe\r\n");
  ASSERT_TRUE(t.WaitForText(1, 2, "ue 12"));
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(1, 1, Title));
  // Left from E1 wraps to E26, Right from E26 back to E1.
  t.Press(Key::Left);
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(71, 8).ch == 24 && t.At(5, 8).ch == 205; })) << t.Picture();
  t.Press(Key::Right);
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(5, 8).ch == 24 && t.At(71, 8).ch == 205; })) << t.Picture();
  // Right eleven times: E12, then Space.
  t.Press(Key::Right, 11);
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(29, 8).ch == 24; })) << t.Picture();
  t.Type(" ");
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(71, 19).attr == 116 && t.At(72, 19).attr == 116; })) << t.Picture();
  EXPECT_EQ(t.At(29, 7).attr, 116);
  EXPECT_EQ(t.At(30, 7).attr, 116);

  // A click on the second digit of "10" switches E10; the timer runs down
  // from 5 and lights A2.
  t.Click(Terminal::PixelOfColumn(24), Terminal::PixelOfRow(7));
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(23, 7).attr == 116 && t.At(24, 7).attr == 116; })) << t.Picture();
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(7, 19).attr == 116; })) << t.Picture();
  EXPECT_EQ(t.TextAt(7, 10, 30), " T  1 =     0    Z  1 =     0 ");

  // Down scrolls the panel by one row, Up back.
  t.Press(Key::Down);
  ASSERT_TRUE(t.WaitForText(7, 10, " T  2 =     0    Z  2 =     0 ")) << t.Picture();
  EXPECT_TRUE(t.WaitForText(7, 15, " T  7 =     0    Z  7 =     0 "));
  t.Press(Key::Up);
  ASSERT_TRUE(t.WaitForText(7, 10, " T  1 =     0    Z  1 =     0 ")) << t.Picture();

  // The click on a frame cell between labels does nothing.
  t.Click(Terminal::PixelOfColumn(25), Terminal::PixelOfRow(7));
  ASSERT_TRUE(t.WaitStable());
  EXPECT_EQ(t.At(23, 7).attr, 116);
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E     12"));
}
// The title "Ausführen" in row 0, columns 13..21, answers a fresh press.
TEST(RunCommand, ClickOnTheTitleRuns) {
  Terminal t;
  StartWith(t, "ue1\r\n=a1\r\npe\r\n");
  ASSERT_TRUE(t.WaitForText(1, 2, "ue1"));
  t.Click(Terminal::PixelOfColumn(17), 0);
  ASSERT_TRUE(t.WaitForText(1, 1, Title)) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1"));
}

// Back from a run with the button still held on the title: the title needs
// a fresh press before it runs again.
TEST(RunCommand, ButtonStillDownAfterTheRunDoesNotRunAgain) {
  Terminal t;
  StartWith(t, "ue1\r\n=a1\r\npe\r\n");
  ASSERT_TRUE(t.WaitForText(1, 2, "ue1"));
  t.MousePress(Terminal::PixelOfColumn(17), 0);
  ASSERT_TRUE(t.WaitForText(1, 1, Title)) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1"));
  ASSERT_TRUE(t.WaitStable(150));
  EXPECT_EQ(t.Find(Title).first, -1) << t.Picture();
  t.MouseRelease(Terminal::PixelOfColumn(17), 0);
  ASSERT_TRUE(t.WaitStable(150));
  EXPECT_EQ(t.Find(Title).first, -1) << t.Picture();
  t.Click(Terminal::PixelOfColumn(14), 0);
  EXPECT_TRUE(t.WaitForText(1, 1, Title)) << t.Picture();
}

TEST(RunCommand, WithTheFileMenuOpenAltARunsAndTheMenuComesBackButAClickDoesNot) {
  Terminal t;
  StartWith(t, "ue1\r\n=a1\r\npe\r\n");
  ASSERT_TRUE(t.WaitForText(1, 2, "ue1"));
  t.Alt('d');
  ASSERT_TRUE(t.WaitForTextAnywhere("Speichern unter")) << t.Picture();
  t.Click(Terminal::PixelOfColumn(17), 0);
  ASSERT_TRUE(t.WaitStable(150));
  EXPECT_EQ(t.Find(Title).first, -1) << t.Picture();
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(1, 1, Title)) << t.Picture();
  t.Press(Key::Esc);
  // The menu comes back whole over the window with the rewritten lines;
  // closing it shows them.
  ASSERT_TRUE(t.WaitForText(2, 2, "│ Öffnen             F3 │")) << t.Picture();
  EXPECT_TRUE(t.WaitForText(2, 5, "│ Speichern unter ...   │")) << t.Picture();
  EXPECT_TRUE(t.WaitForText(2, 8, "│ Beenden         Alt-E │")) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1")) << t.Picture();
  EXPECT_TRUE(t.WaitForText(1, 3, "=  A      1")) << t.Picture();
  EXPECT_TRUE(t.WaitForText(12, 5, "║░░░░░░░░░░░░░░░░")) << t.Picture();
}
}  // namespace
