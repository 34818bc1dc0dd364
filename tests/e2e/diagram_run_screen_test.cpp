// F10 on the run screen: the network as a live ladder, the lit path
// following the inputs, PgUp and PgDn between networks, function blocks,
// and F10 a third time giving back the run screen cell for cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/terminal_harness.h"

namespace {
using harness::Key;
using harness::Terminal;

constexpr int Lit = 116;  // the lamp colour: red on light grey

void StartRunOf(Terminal& t, const std::string& program) {
  t.WriteFile("prog.kvx", program);
  t.Start("kalvex", {.args = {"prog.kvx"}});
  ASSERT_TRUE(t.WaitForTextAnywhere("PROG.KVX"));
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(1, 1, " Ausführungsteil"));
}

// The latch of the worked examples (E1 sets A10, E2 resets it) and a
// second network, A2 = E3.
const char* const Latch = "UE1\r\nOA 10\r\nUNE2\r\n=A 10\r\nUE3\r\n=A 2\r\nPE\r\n";

// The attribute of the first cell of text on the screen.
int AttrOf(Terminal& t, const std::string& text) {
  auto [col, row] = t.Find(text);
  return col < 0 ? -1 : t.At(col, row).attr;
}

TEST(DiagramRunScreen, TheLitPathFollowsTheInputsAndF10GivesTheScreenBack) {
  Terminal t;
  StartRunOf(t, Latch);
  ASSERT_TRUE(t.WaitStable());
  std::vector<std::vector<harness::Cell>> before = t.Snapshot();
  t.Press(Key::F10);
  ASSERT_TRUE(t.WaitForTextAnywhere("KOP  Netzwerk 1 von 2: Zeilen 1-4"));
  ASSERT_TRUE(t.WaitForTextAnywhere("┤E1├"));
  // Nothing on: E1 open, E2 closed (a normally closed contact conducts).
  EXPECT_NE(AttrOf(t, "E1├"), Lit);
  EXPECT_EQ(AttrOf(t, "/E2├"), Lit);
  EXPECT_NE(AttrOf(t, "( A10 )"), Lit);
  // E1 on: the path through E1 and E2 carries current and the coil lights.
  t.Type(" ");
  ASSERT_TRUE(t.WaitUntil([&] { return AttrOf(t, "( A10 )") == Lit; })) << t.Picture();
  EXPECT_EQ(AttrOf(t, "E1├"), Lit);
  // The latch holds with E1 off again: the coil's own contact conducts.
  t.Type(" ");
  ASSERT_TRUE(t.WaitUntil([&] { return AttrOf(t, "E1├") != Lit; })) << t.Picture();
  EXPECT_EQ(AttrOf(t, "A10├"), Lit);
  EXPECT_EQ(AttrOf(t, "( A10 )"), Lit);

  // PgDn: the second network, PgUp back.
  t.Press(Key::PgDn);
  ASSERT_TRUE(t.WaitForTextAnywhere("KOP  Netzwerk 2 von 2: Zeilen 5-6")) << t.Picture();
  EXPECT_TRUE(t.WaitForTextAnywhere("│─┤E3├───( A2 )"));
  t.Press(Key::PgUp);
  ASSERT_TRUE(t.WaitForTextAnywhere("KOP  Netzwerk 1 von 2")) << t.Picture();
  t.Press(Key::F10);
  ASSERT_TRUE(t.WaitForTextAnywhere("FUP  Netzwerk 1 von 2")) << t.Picture();
  EXPECT_TRUE(t.WaitUntil([&] { return AttrOf(t, "[= A10]") == Lit; })) << t.Picture();
  // E2 resets: the latch lets go, in the live view as on the lamp.
  t.Press(Key::Right);
  t.Type(" ");
  ASSERT_TRUE(t.WaitUntil([&] { return AttrOf(t, "[= A10]") != Lit && t.At(23, 19).attr != Lit; }))
      << t.Picture();
  t.Type(" ");
  t.Press(Key::Left);
  t.Press(Key::F10);
  // The screen as before F10: A10 is off again, E1 and E2 are off.
  EXPECT_TRUE(t.WaitForCells(before));
}

TEST(DiagramRunScreen, F5BesideTheWindowAndTheMarkedLinesNetwork) {
  Terminal t;
  StartRunOf(t, Latch);
  t.Press(Key::F5);
  ASSERT_TRUE(t.WaitForTextAnywhere("Anweisung"));
  // Paused on line 5: F10 shows the network of the marked line.
  t.Press(Key::F6);
  ASSERT_TRUE(t.WaitForText(38, 1, "HALT"));
  for (int i = 0; i < 4; ++i) t.Press(Key::F8);
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(41, 14).ch == 16; })) << t.Picture();
  t.Press(Key::F10);
  // The narrower window has a shorter title, whole to its last number
  // and inside the frame.
  ASSERT_TRUE(t.WaitForText(4, 9, " KOP  Netzwerk 2/2: Zeilen 5-6 ─")) << t.Picture();
  // The status column stays beside the window and keeps its keys.
  EXPECT_TRUE(t.WaitForTextAnywhere("Anweisung"));
  t.Press(Key::F5);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Find("Anweisung").first == -1; })) << t.Picture();
  EXPECT_TRUE(t.WaitForText(4, 9, " KOP  Netzwerk 2 von 2: Zeilen 5-6 ─")) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1"));
}
TEST(DiagramRunScreen, HeldTheWindowFollowsEachStep) {
  Terminal t;
  StartRunOf(t, Latch);
  t.Press(Key::F6);
  ASSERT_TRUE(t.WaitForText(38, 1, "HALT"));
  t.Press(Key::F10);
  ASSERT_TRUE(t.WaitForTextAnywhere("KOP  Netzwerk 1 von 2"));
  // Held, E1 closes at once; the coil waits for the scan that reads it.
  t.Type(" ");
  ASSERT_TRUE(t.WaitUntil([&] { return AttrOf(t, "E1├") == Lit; })) << t.Picture();
  EXPECT_NE(AttrOf(t, "( A10 )"), Lit);
  t.Press(Key::F7);
  // The coil and the output's lamp (A10 under column 23) light together.
  ASSERT_TRUE(t.WaitUntil([&] { return AttrOf(t, "( A10 )") == Lit && t.At(23, 19).attr == Lit; })) << t.Picture();
}
}  // namespace
