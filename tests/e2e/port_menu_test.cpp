// "Port" from the File menu of the real program: the dialog over the editor
// without the menu, the editor back afterwards, and the switch taking effect
// in the next run (without a parallel port the inputs E1..E5 read off).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/terminal_harness.h"

namespace {
using harness::Terminal;

bool SameOutside(const Terminal& t, const std::vector<std::vector<harness::Cell>>& before,
                 bool skipDialog) {
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      if (row == 0 && col >= 73 && col <= 77) continue;  // the clock
      if (skipDialog && row >= 10 && row <= 16 && col >= 21 && col <= 59) continue;
      if (t.At(col, row).ch != before[row][col].ch || t.At(col, row).attr != before[row][col].attr)
        return false;
    }
  return true;
}

// "Port" from the File menu, once its dialog stands.
void OpenPortDialog(Terminal& t) {
  t.Alt('d');
  ASSERT_TRUE(t.WaitForText(3, 7, " Port")) << t.Picture();
  t.Type("p");
  ASSERT_TRUE(t.WaitForText(28, 11, "  Port ein/ausschalten  ")) << t.Picture();
}

// The run screen, and Space on E1 (the first input) pressed there.
void RunAndPressSpace(Terminal& t) {
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(1, 1, " Ausführungsteil")) << t.Picture();
  t.Type(" ");
}

TEST(PortMenu, TheSwitchReachesTheRun) {
  Terminal t;
  t.WriteFile("motor.kvx", "U  E      1\r\n=  A      1\r\nPE         \r\n");
  t.Start("kalvex", {.args = {"motor"}});
  ASSERT_TRUE(t.WaitForText(1, 4, "PE"));
  ASSERT_TRUE(t.WaitStable(100));
  auto editor = t.Snapshot();

  // Switched on from the menu: the dialog stands over the editor alone.
  ASSERT_NO_FATAL_FAILURE(OpenPortDialog(t));
  ASSERT_TRUE(t.WaitStable(100));
  EXPECT_TRUE(SameOutside(t, editor, true)) << t.Picture();
  t.Type("n");
  ASSERT_TRUE(t.WaitUntil([&] { return SameOutside(t, editor, false); })) << t.Picture();

  // Port on and no port there: Space on E1 cannot light A1.
  ASSERT_NO_FATAL_FAILURE(RunAndPressSpace(t));
  ASSERT_TRUE(t.WaitStable(200));
  EXPECT_EQ(t.At(5, 19).attr, 71) << t.Picture();
  t.Press(harness::Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 4, "PE"));

  // EXIT leaves it on; then off again, and the keyboard drives E1.
  ASSERT_NO_FATAL_FAILURE(OpenPortDialog(t));
  t.Type("e");
  ASSERT_TRUE(t.WaitUntil([&] { return SameOutside(t, editor, false); })) << t.Picture();
  ASSERT_NO_FATAL_FAILURE(RunAndPressSpace(t));
  ASSERT_TRUE(t.WaitStable(200));
  EXPECT_EQ(t.At(5, 19).attr, 71) << "EXIT must not have switched the port off\n" << t.Picture();
  t.Press(harness::Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 4, "PE"));

  ASSERT_NO_FATAL_FAILURE(OpenPortDialog(t));
  t.Type("a");
  ASSERT_TRUE(t.WaitUntil([&] { return SameOutside(t, editor, false); })) << t.Picture();
  ASSERT_NO_FATAL_FAILURE(RunAndPressSpace(t));
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(5, 19).attr == 116; })) << t.Picture();
  t.Press(harness::Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 4, "PE"));
  t.Alt('e');
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 0);
}
}  // namespace
