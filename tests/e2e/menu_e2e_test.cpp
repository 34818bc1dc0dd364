// The File menu of the real program in a terminal: its cells, the keys, the
// mouse's press, drag and release, and the keys that act from the closed menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/editor_screen.h"
#include "tests/harness/terminal_harness.h"

using harness::Key;
using harness::Terminal;
using namespace editor_e2e;

namespace {
const harness::Legend MenuLegend = {{'k', 112}, {'r', 116}, {'g', 32}, {'R', 36}, {'s', 8}};

// The drop-down from row 1 to the shadow row 10, columns 2..28, with item
// `high` highlighted.
std::vector<std::string> MenuText() {
  return {"┌───────────────────────┐░",  // row 1: columns 27, 28 of the desktop
          "│ Öffnen             F3 │░░", "│ Neu                   │░░",
          "│ Speichern          F2 │░░", "│ Speichern unter ...   │░░",
          "│ Drucken               │░░", "│ Port                  │░░",
          "│ Beenden         Alt-E │░░", "└───────────────────────┘░░"};
}
std::vector<std::string> MenuAttrs(int high) {
  std::vector<std::string> rows = {"kkkkkkkkkkkkkkkkkkkkkkkkk?"};
  const int marked[7] = {5, 4, 4, 8, 4, 4, 5};
  for (int k = 1; k <= 7; ++k) {
    std::string r = "k";
    for (int col = 3; col <= 25; ++col)
      r += k == high ? (col == marked[k - 1] ? 'R' : 'g') : (col == marked[k - 1] ? 'r' : 'k');
    r += "kss";
    rows.push_back(r);
  }
  rows.push_back("kkkkkkkkkkkkkkkkkkkkkkkkkss");
  return rows;
}
}  // namespace

TEST(MenuE2E, DrawnCellForCellWithWrappingHighlightAndReopening) {
  Terminal t;
  StartEditor(t);
  Screen editor = t.Snapshot();
  t.Alt('d');
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(1), MenuLegend)) << t.Picture();
  // The shadow row under the box: columns 4..27 of row 10.
  for (int col = 0; col <= 30; ++col)
    EXPECT_EQ(t.At(col, 10).attr, col >= 4 && col <= 28 ? 8 : editor[10][col].attr) << col;
  EXPECT_FALSE(t.CursorState().visible);

  t.Press(Key::Up);
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(7), MenuLegend)) << t.Picture();
  t.Press(Key::Down);
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(1), MenuLegend)) << t.Picture();
  t.Press(Key::Down, 3);
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(4), MenuLegend)) << t.Picture();

  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();
  t.Alt('d');
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(4), MenuLegend)) << t.Picture();
}

TEST(MenuE2E, PressDragReleasePrintsReleaseOutsideDoesNothing) {
  Terminal t;
  StartEditor(t);
  Screen editor = t.Snapshot();
  t.Click(40, 0);  // "Datei"
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(1), MenuLegend)) << t.Picture();
  t.MousePress(60, 24);  // item 2
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(2), MenuLegend)) << t.Picture();
  t.MouseDrag(60, 48);  // item 5
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(5), MenuLegend)) << t.Picture();
  t.MouseRelease(60, 48);
  ASSERT_TRUE(t.WaitForText(35, 10, " Drucken ")) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();

  // Pressed on "Drucken", dragged out of the menu and released there: the
  // held button outside closes the menu, and the release prints nothing.
  t.Alt('d');
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(5), MenuLegend)) << t.Picture();
  t.MousePress(60, 32);
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(3), MenuLegend)) << t.Picture();
  t.MouseDrag(60, 48);
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(5), MenuLegend)) << t.Picture();
  t.MouseDrag(320, 120);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();
  t.MouseRelease(320, 120);
  ASSERT_TRUE(t.WaitStable(150));
  EXPECT_TRUE(SameScreen(t, editor)) << t.Picture();
}

TEST(MenuE2E, TitlesOfHelpAndShellDoNothingWhileTheMenuIsOpen) {
  Terminal t;
  StartEditor(t);
  t.Alt('d');
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(1), MenuLegend)) << t.Picture();
  t.Click(216, 0);  // "Help"
  t.Click(432, 0);  // "DOS shell"
  ASSERT_TRUE(t.WaitStable(200));
  EXPECT_TRUE(t.AltScreen());
  EXPECT_TRUE(t.Matches(2, 1, MenuText(), MenuAttrs(1), MenuLegend)) << t.Picture();
}

TEST(MenuE2E, ItemLettersAndKeysFromTheClosedMenu) {
  Terminal t;
  StartEditor(t);
  Screen editor = t.Snapshot();
  struct Case {
    const char* what;
    bool viaMenu;
    std::string keys;  // typed in the menu, or a key sequence without it
    int col, row;
    const char* shows;
  } cases[] = {
      {"f opens the file dialog", true, "f", 29, 5, "../"},
      {"F3 opens it from the closed menu", false, "\x1bOR", 29, 5, "../"},
      {"c asks for a name", true, "C", 31, 10, " Speichern unter "},
      {"d asks for a heading", true, "d", 35, 10, " Drucken "},
      {"p shows the port dialog", true, "P", 28, 11, "  Port ein/ausschalten  "},
  };
  for (const Case& c : cases) {
    if (c.viaMenu) {
      t.Alt('d');
      ASSERT_TRUE(t.WaitForText(3, 2, " Öffnen")) << c.what;
      t.Type(c.keys);
    } else {
      t.Send(c.keys);
    }
    ASSERT_TRUE(t.WaitForText(c.col, c.row, c.shows)) << c.what << "\n" << t.Picture();
    if (std::string(c.shows) == "  Port ein/ausschalten  ")
      t.Type("e");  // EXIT leaves the port as it was
    else
      t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << c.what << "\n"
                                                                     << t.Picture();
  }
  // s saves the unnamed program: it asks for the name first.
  t.Alt('d');
  ASSERT_TRUE(t.WaitForText(3, 2, " Öffnen"));
  t.Type("s");
  ASSERT_TRUE(t.WaitForText(31, 10, " Speichern unter ")) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();
  // n on an unchanged program starts afresh without a question; Alt-E ends.
  t.Alt('d');
  ASSERT_TRUE(t.WaitForText(3, 2, " Öffnen"));
  t.Type("n");
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();
  t.Alt('e');
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 0);
}

TEST(MenuE2E, BeendenFromTheMenuEnds) {
  Terminal t;
  StartEditor(t);
  t.Alt('d');
  ASSERT_TRUE(t.WaitForText(3, 2, " Öffnen"));
  t.Press(Key::Up);
  ASSERT_TRUE(t.WaitForText(3, 8, " Beenden"));
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 0);
}

// The pointer stays where the last click left it. A click on the editor text
// below the closed menu's items must not arm them: Alt-D then only opens the
// menu, and a release on an item that was answered by a question does not
// fire again when the menu reopens.
TEST(MenuE2E, AClickBeforeTheMenuOpenedRunsNoItem) {
  Terminal t;
  StartEditor(t);
  struct Case {
    const char* what;
    int x, y;
  } cases[] = {
      {"line 1, column 4: under Öffnen", 32, 16},
      {"line 3, column 9: under Speichern", 72, 32},
      {"line 5, column 3: under Drucken", 24, 48},
  };
  for (const Case& c : cases) {
    t.Click(c.x, c.y);
    std::string line = std::to_string(c.y / 8 - 1);
    ASSERT_TRUE(t.WaitForText(2, 23, std::string(4 - line.size(), ' ') + line + ":"))
        << c.what << t.Picture();
    ASSERT_TRUE(t.WaitStable(100));
    t.Alt('d');
    ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(1), MenuLegend)) << c.what << t.Picture();
    ASSERT_TRUE(t.WaitStable(200));
    EXPECT_TRUE(t.Matches(2, 1, MenuText(), MenuAttrs(1), MenuLegend)) << c.what << t.Picture();
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitUntil([&] { return t.At(3, 2).attr != 32; })) << c.what << t.Picture();
  }
}

TEST(MenuE2E, BeendenAnsweredWithExitDoesNotAskAgainWhenTheMenuReopens) {
  Terminal t;
  StartEditor(t);
  t.Type("x");  // unsaved: Beenden asks first
  ASSERT_TRUE(t.WaitForText(1, 2, "x"));
  t.Alt('d');
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(1), MenuLegend)) << t.Picture();
  t.Click(60, 64);  // item 7
  ASSERT_TRUE(t.WaitForTextAnywhere("Datei speichern")) << t.Picture();
  t.Type("e");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Find("Datei speichern").first < 0; })) << t.Picture();
  ASSERT_TRUE(t.WaitStable(100));
  t.Alt('d');
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(7), MenuLegend)) << t.Picture();
  ASSERT_TRUE(t.WaitStable(200));
  EXPECT_TRUE(t.Matches(2, 1, MenuText(), MenuAttrs(7), MenuLegend)) << t.Picture();
  EXPECT_TRUE(t.Running());
}

// Alt-A also runs the program while the menu is open, and the menu is still
// there when the run ends. Closing it then must give back the editor with
// the rewritten lines, as after a run without the menu: no picture of the
// menu may stay behind on the desktop.
TEST(MenuE2E, AltAWithTheMenuOpenLeavesAWorkingMenu) {
  Terminal t;
  t.WriteFile("prog.kvx", "ue1\r\n=a1\r\npe\r\n");
  StartEditor(t, {"prog.kvx"});
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(1, 1, " Ausführungsteil")) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1")) << t.Picture();
  ASSERT_TRUE(t.WaitStable(100));
  Screen editor = t.Snapshot();

  t.Alt('d');
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(1), MenuLegend)) << t.Picture();
  t.Press(Key::Down);
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(2), MenuLegend)) << t.Picture();
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(1, 1, " Ausführungsteil")) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(2), MenuLegend)) << t.Picture();
  ASSERT_TRUE(t.WaitStable(100));
  EXPECT_TRUE(t.Matches(2, 1, MenuText(), MenuAttrs(2), MenuLegend)) << t.Picture();
  EXPECT_FALSE(t.CursorState().visible);
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();
}

TEST(MenuE2E, AltHWithTheMenuOpenStartsTheHelpAndTheMenuIsThereAfterwards) {
  Terminal t;
  StartEditor(t);
  Screen editor = t.Snapshot();
  t.Alt('d');
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(1), MenuLegend)) << t.Picture();
  t.Press(Key::Up);
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(7), MenuLegend)) << t.Picture();
  t.Alt('h');
  ASSERT_TRUE(t.WaitForTextAnywhere("Hilfe Menü")) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(7), MenuLegend)) << t.Picture();
  // Still open: the keys of the menu act on it, Esc closes it.
  t.Press(Key::Down);
  ASSERT_TRUE(t.WaitForMatch(2, 1, MenuText(), MenuAttrs(1), MenuLegend)) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();
}
