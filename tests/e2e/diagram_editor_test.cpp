// F10 in the editor: the cursor's network as a ladder, again as function
// blocks, a third time the screen as it was, cell for cell; the window
// follows the cursor from network to network and the typing under it.
#include <string>
#include <vector>

#include "tests/e2e/editor_screen.h"
#include "tests/harness/terminal_harness.h"

using harness::Key;
using harness::Terminal;

namespace {
// A latch (E1 sets, E2 resets A10) and a second network driving A2.
const char* const Latch =
    "UE1\r\nOA 10\r\nUNE2\r\n=A 10\r\nUE3\r\n=A 2\r\nPE\r\n";

void StartWith(Terminal& t, const std::string& file) {
  t.WriteFile("latch.kvx", file);
  t.Start("kalvex", {.args = {"latch"}});
  ASSERT_TRUE(t.WaitForText(2, 23, "   1: 1"));
}

TEST(DiagramEditor, F10ShowsLadderThenBlocksThenGivesTheScreenBack) {
  Terminal t;
  StartWith(t, Latch);
  ASSERT_TRUE(t.WaitStable());
  std::vector<std::vector<harness::Cell>> before = t.Snapshot();
  t.Press(Key::F10);
  ASSERT_TRUE(t.WaitForTextAnywhere("KOP  Netzwerk 1 von 2: Zeilen 1-4"));
  // The latch: E1 in parallel with the coil's own contact, in series with
  // the normally closed E2.
  ASSERT_TRUE(t.WaitForTextAnywhere("│┬─┤E1├──┬─┤/E2├───( A10 )"));
  EXPECT_TRUE(t.WaitForTextAnywhere("│└─┤A10├─┘"));
  // The program's window beside it is untouched.
  EXPECT_EQ(t.TextAt(1, 2, 11), "UE1        ");
  t.Press(Key::F10);
  ASSERT_TRUE(t.WaitForTextAnywhere("FUP  Netzwerk 1 von 2: Zeilen 1-4"));
  EXPECT_TRUE(t.WaitForTextAnywhere("≥1"));
  EXPECT_TRUE(t.WaitForTextAnywhere("E2────────o┤"));
  t.Press(Key::F10);
  // Cell for cell but the clock, which turns over on its own.
  EXPECT_TRUE(t.WaitUntil([&] { return editor_e2e::SameScreen(t, before); })) << t.Picture();
}

TEST(DiagramEditor, TheWindowFollowsTheCursorAndTheTyping) {
  Terminal t;
  StartWith(t, Latch);
  t.Press(Key::F10);
  ASSERT_TRUE(t.WaitForTextAnywhere("KOP  Netzwerk 1 von 2"));
  t.Press(Key::Down, 4);
  ASSERT_TRUE(t.WaitForTextAnywhere("KOP  Netzwerk 2 von 2: Zeilen 5-6"));
  EXPECT_TRUE(t.WaitForTextAnywhere("│─┤E3├───( A2 )"));
  // A contact typed into the network shows as the line is typed: the
  // window draws the program as the checker will read it.
  t.Press(Key::End);
  t.Press(Key::Enter);
  t.Type("UN M5");
  ASSERT_TRUE(t.WaitForTextAnywhere("│─┤E3├──┤/M5├───( A2 )"));
  // A line the diagram cannot draw says why and shows the list.
  t.Press(Key::Up, 5);
  t.Press(Key::Home);
  t.Type("O");
  t.Press(Key::Del);
  ASSERT_TRUE(t.WaitForTextAnywhere("Zeile 1: O am Anfang der Verknüpfung"));
  t.Press(Key::F10);
  t.Press(Key::F10);
  EXPECT_TRUE(t.WaitUntil([&] { return t.Find("Netzwerk").first == -1; }));
  EXPECT_EQ(t.TextAt(1, 2, 11), "OE1        ");
}
}  // namespace
