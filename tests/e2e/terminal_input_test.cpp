// Input that cannot jam the editor: keys that pile up while a mouse button
// is held, sequences of the wrong form, extended keys where only characters
// count.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/editor_screen.h"
#include "tests/harness/terminal_harness.h"

using harness::Key;
using harness::Terminal;
using namespace editor_e2e;

namespace {

// While the button is held outside the menu the editor does not read the
// keyboard; more keys than its buffer holds must not keep the release (and
// with it every later key and click) from being read.
TEST(TerminalInput, KeysPilingUpUnderAHeldButtonNeverJamTheEditor) {
  Terminal t;
  StartEditor(t);
  t.MousePress(Terminal::PixelOfColumn(40), Terminal::PixelOfRow(10));
  t.Send(std::string(300, 'a'));
  t.MouseRelease(Terminal::PixelOfColumn(40), Terminal::PixelOfRow(10));
  ASSERT_TRUE(t.WaitForText(1, 2, "aaaaaaaaaaa")) << t.Picture();
  t.Alt('e');
  ASSERT_TRUE(t.WaitForTextAnywhere("Datei speichern")) << t.Picture();
  t.Type("n");
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 0);
}

// A release lost on the way (the terminal lost the focus with the button
// down) must not leave the editor deaf: the next key ends the hold, and the
// keys after it and Alt-E work.
TEST(TerminalInput, KeysAfterALostReleaseAreTyped) {
  Terminal t;
  StartEditor(t);
  t.MousePress(Terminal::PixelOfColumn(40), Terminal::PixelOfRow(10));
  t.Type("UE1");
  ASSERT_TRUE(t.WaitForText(1, 2, "UE1")) << t.Picture();
  t.Alt('e');
  ASSERT_TRUE(t.WaitForTextAnywhere("Datei speichern")) << t.Picture();
  t.Type("n");
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 0);
}

// A mouse report with a negative column is no report; none of its bytes
// may reach the program line.
TEST(TerminalInput, MalformedSequenceIsDroppedWhole) {
  Terminal t;
  StartEditor(t);
  t.Send("\x1b[<0;-5;5M");
  t.Type("U");
  ASSERT_TRUE(t.WaitForText(2, 23, "   1: 2"));
  EXPECT_EQ(t.TextAt(1, 2, 11), "U          ");
}

// The name entry takes characters; an arrow key leaves no scan code behind.
TEST(TerminalInput, NameEntryIgnoresExtendedKeys) {
  Terminal t;
  StartEditor(t);
  t.Type("PE");
  t.Press(Key::F2);
  ASSERT_TRUE(t.WaitForTextAnywhere("Name der Datei"));
  t.Press(Key::Up);
  t.Press(Key::F5);
  t.Type("x");
  ASSERT_TRUE(t.WaitForText(34, 12, "x       "));
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitForText(37, 0, "X.KVX"));
  EXPECT_EQ(t.ReadFile("X.KVX"), "PE         \r\n");
}

}  // namespace
