// Watching a run in a real terminal: the status column cell for cell and
// its scrolling, the HALT mark and the next line's mark, forced labels and
// the arrow under the outputs, and F5 twice giving back the run screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/run_screen_layout.h"
#include "tests/harness/terminal_harness.h"

namespace {
using harness::Key;
using harness::Terminal;

void StartRunOf(Terminal& t, const std::string& program) {
  t.WriteFile("prog.kvx", program);
  t.Start("kalvex", {.args = {"prog.kvx"}});
  ASSERT_TRUE(t.WaitForTextAnywhere("PROG.KVX"));
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(1, 1, " Ausführungsteil"));
}

const std::string Title = "╔═══Nr═Anweisung═══VKE═Wert═══╗";

// A column row: number, line text, result, value (blank when none).
std::string ColumnRow(const std::string& number, const std::string& text, const std::string& result,
                      const std::string& accu, bool marked = false) {
  return std::string("║") + (marked ? "►" : " ") + number + " " + text + "  " + result + "  " + accu + "  ║";
}

TEST(RunWatch, StatusColumnCellForCellAndItsScrolling) {
  Terminal t;
  std::string program = "ue1\r\nlkf300\r\ntab0\r\n";
  for (int i = 0; i < 8; ++i) program += "no\r\n";
  StartRunOf(t, program + "pe\r\n");
  t.Type(" ");  // E1 on
  t.Press(Key::F5);
  ASSERT_TRUE(t.WaitForText(40, 9, Title)) << t.Picture();
  std::vector<std::string> rows = {
      Title,
      ColumnRow("   1", "U  E      1", "1", "    1"),
      ColumnRow("   2", "L  KF   300", "1", "  300"),
      ColumnRow("   3", "T  AB     0", "1", "  300"),
  };
  for (int n = 4; n <= 8; ++n) rows.push_back(ColumnRow("   " + std::to_string(n), "NO         ", "1", "     "));
  ASSERT_TRUE(t.WaitUntil([&] { return t.Matches(40, 9, rows); })) << t.Matches(40, 9, rows);
  std::vector<std::string> blue(9, std::string(31, 'b'));
  EXPECT_TRUE(t.Matches(40, 9, rows, blue, {{'b', 31}}));
  // Lit outputs from the transfer of 300 (A3, A4, A6), beside the column.
  EXPECT_EQ(t.At(9, 19).attr, 116);
  EXPECT_EQ(t.At(71, 12).attr, 68);

  // PgDn: the last eight lines of the scan; PgUp and Home back to line 1.
  t.Press(Key::PgDn);
  ASSERT_TRUE(t.WaitForText(40, 10, ColumnRow("   5", "NO         ", "1", "     "))) << t.Picture();
  EXPECT_TRUE(t.WaitForText(40, 17, ColumnRow("  12", "PE         ", " ", "     ")));
  t.Press(Key::PgUp);
  ASSERT_TRUE(t.WaitForText(40, 10, rows[1])) << t.Picture();
  t.Press(Key::PgDn);
  ASSERT_TRUE(t.WaitForText(42, 10, "   5"));
  t.Press(Key::Home);
  ASSERT_TRUE(t.WaitForText(40, 10, rows[1])) << t.Picture();

  // Paused: HALT in the title row and the mark on the line that runs next.
  t.Press(Key::F6);
  ASSERT_TRUE(t.WaitForText(38, 1, "HALT")) << t.Picture();
  EXPECT_EQ(t.At(38, 1).attr, 30);
  ASSERT_TRUE(t.WaitForText(40, 10, ColumnRow("   1", "U  E      1", "1", "    1", true))) << t.Picture();
  EXPECT_EQ(t.At(47, 10).attr, 30);
  t.Press(Key::F8);
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(41, 11).ch == 16 && t.At(41, 10).ch == ' '; })) << t.Picture();
  t.Press(Key::F6);
  ASSERT_TRUE(t.WaitForText(38, 1, "    ")) << t.Picture();
  EXPECT_EQ(t.At(38, 1).attr, 31);
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(41, 11).ch == ' '; })) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1"));
}

// The on-delay example held and stepped: ten scans after the one that
// starts it, the timer has run out and the lamp is lit.
TEST(RunWatch, OnDelayStepsOutScanByScan) {
  Terminal t;
  StartRunOf(t, "ue1\r\nlkt10\r\nset1\r\nut1\r\n=a 10\r\npe\r\n");
  t.Press(Key::F6);
  ASSERT_TRUE(t.WaitForText(38, 1, "HALT")) << t.Picture();
  t.Type(" ");
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(5, 7).attr == 116; }));
  t.Press(Key::F7);
  ASSERT_TRUE(t.WaitForText(7, 10, " T  1 =    10")) << t.Picture();
  for (int i = 1; i <= 10; ++i) {
    t.Press(Key::F7);
    char shown[32];
    std::snprintf(shown, sizeof shown, " T  1 = %5d", 10 - i);
    ASSERT_TRUE(t.WaitForText(7, 10, shown)) << i << t.Picture();
    EXPECT_EQ(t.At(23, 19).attr, i == 10 ? 116 : 71) << i;
  }
  // Held, the lamp and the timer stay as they are.
  ASSERT_TRUE(t.WaitStable(200));
  EXPECT_TRUE(t.WaitForText(7, 10, " T  1 =     0"));
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1"));
}

TEST(RunWatch, F5TwiceAndF6TwiceGiveBackTheRunScreen) {
  Terminal t;
  StartRunOf(t, "ue1\r\n=a1\r\npe\r\n");
  t.Press(Key::F5);
  ASSERT_TRUE(t.WaitForText(40, 9, Title)) << t.Picture();
  t.Press(Key::F6);
  ASSERT_TRUE(t.WaitForText(38, 1, "HALT"));
  t.Press(Key::F5);
  t.Press(Key::F6);
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(40, 9).attr == 68 && t.At(38, 1).ch == ' '; })) << t.Picture();
  ASSERT_TRUE(t.WaitStable());
  RunScreenLayout s = RunScreenAtStart();
  std::vector<std::vector<harness::Cell>> expected(25);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) expected[r].push_back(harness::ExpectedCell(s.ch[r][c], s.attr[r][c]));
  EXPECT_TRUE(t.MatchesCells(expected)) << t.Picture();
  // And the run goes on as before: Space lights A1.
  t.Type(" ");
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(5, 19).attr == 116; })) << t.Picture();
}

TEST(RunWatch, ForcedLabelsAndTheArrowUnderTheOutputs) {
  Terminal t;
  StartRunOf(t, "ue1\r\n=a1\r\npe\r\n");
  t.Press(Key::F9);  // E1 forced 1: A1 follows
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(5, 7).attr == 113 && t.At(5, 19).attr == 116; })) << t.Picture();
  t.Type(" ");  // against Space
  t.Click(Terminal::PixelOfColumn(5), Terminal::PixelOfRow(7));  // and the mouse
  ASSERT_TRUE(t.WaitStable());
  EXPECT_EQ(t.At(5, 7).attr, 113) << t.Picture();
  EXPECT_EQ(t.At(5, 19).attr, 116);

  t.Press(Key::Tab);
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(5, 18).ch == 25 && t.At(5, 8).ch == 205; })) << t.Picture();
  EXPECT_EQ(t.At(5, 18).attr, 71);
  t.Press(Key::F9);
  t.Press(Key::F9);  // A1 forced 0 against the program
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(5, 19).attr == 78; })) << t.Picture();
  t.Press(Key::Right);
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(7, 18).ch == 25 && t.At(5, 18).ch == 205; })) << t.Picture();
  t.Press(Key::Tab);
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(7, 8).ch == 24 && t.At(7, 18).ch == 205; })) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1"));
  // A new run has no forces left.
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(1, 1, " Ausführungsteil"));
  ASSERT_TRUE(t.WaitStable());
  EXPECT_EQ(t.At(5, 7).attr, 71) << t.Picture();
  EXPECT_EQ(t.At(5, 19).attr, 71);
}
}  // namespace
