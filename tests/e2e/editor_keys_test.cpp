// The editor in a terminal: keys as xterm sends them, the window, the
// line/column field, the modified marker and mouse clicks.
#include <functional>
#include <string>
#include <vector>

#include "tests/harness/terminal_harness.h"

using harness::Key;
using harness::Terminal;

namespace {

void StartKalvex(Terminal& t, std::vector<std::string> args = {}) {
  t.Start("kalvex", {.args = std::move(args)});
  ASSERT_TRUE(t.WaitForText(2, 23, "   1: 1"));
}

std::string Padded(std::string s) {
  s.resize(11, ' ');
  return s;
}

struct EditCase {
  const char* name;
  std::string file;  // program loaded from the command line; empty: none
  std::function<void(Terminal&)> keys;
  std::vector<std::string> window;  // rows 1.. of the window, as shown
  const char* field;                // the line/column field, columns 2..8
  bool modified;
};

const std::vector<EditCase>& Cases() {
  static const std::vector<EditCase> cases = {
      {"InsertTyping", "", [](Terminal& t) { t.Type("U E1"); }, {"U E1"}, "   1: 5", true},
      {"TypedUmlauts", "", [](Terminal& t) { t.Type("ÄöüßU"); }, {"ÄöüßU"}, "   1: 6", true},
      {"InsertDropsPositionEleven", "ABCDEFGHIJK\r\n", [](Terminal& t) { t.Type("X"); }, {"XABCDEFGHIJ"}, "   1: 2",
       true},
      {"OverwriteAfterIns", "ABCDEFGHIJK\r\n",
       [](Terminal& t) {
         t.Press(Key::Right, 3);
         t.Press(Key::Ins);
         t.Type("X");
       },
       {"ABCXEFGHIJK"}, "   1: 5", true},
      {"EndThenTyping", "U E1\r\n",
       [](Terminal& t) {
         t.Press(Key::End);
         t.Type("0");
       },
       {"U E10"}, "   1: 6", true},
      {"DelAndBackspace", "U E1\r\nO E2\r\n",
       [](Terminal& t) {
         t.Press(Key::Del);
         t.Press(Key::Down);
         t.Press(Key::Right);
         t.Press(Key::Backspace);
       },
       {" E1", " E2"}, "   2: 1", true},
      {"BackspaceAtColumnZeroDeletesLine", "ONE\r\nTWO\r\nTHREE\r\n",
       [](Terminal& t) {
         t.Press(Key::Down);
         t.Press(Key::Backspace);
       },
       {"ONE", "THREE", ""}, "   1: 1", true},
      {"EnterMovesTextDown", "U E1\r\n", [](Terminal& t) { t.Press(Key::Enter); }, {"", "U E1"}, "   2: 1", true},
      {"EnterBehindTextOpensLine", "U E1\r\n=A1\r\n",
       [](Terminal& t) {
         t.Press(Key::End);
         t.Press(Key::Enter);
       },
       {"U E1", "", "=A1"}, "   2: 1", true},
      {"EnterInsideTextMovesWholeLine", "U E1\r\n",
       [](Terminal& t) {
         t.Press(Key::Right);
         t.Press(Key::Enter);
       },
       {"", "U E1"}, "   2: 1", true},
      {"RightStopsBehindPosition11", "", [](Terminal& t) { t.Press(Key::Right, 14); }, {""}, "   1:12", false},
      {"PageDownAndUp", "",
       [](Terminal& t) {
         t.Press(Key::PgDn);
         t.Press(Key::PgDn);
         t.Press(Key::PgUp);
       },
       {""}, "  22: 1", false},
      {"CtrlPgDnToLastLine", "",
       [](Terminal& t) {
         t.Press(Key::Down, 30);  // LastLine 30
         t.Press(Key::CtrlPgUp);
         t.Press(Key::CtrlPgDn);
       },
       {""}, "  30: 1", false},
  };
  return cases;
}

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditorTerminal : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditorTerminal, Keys) {
  const EditCase& c = GetParam();
  Terminal t;
  if (!c.file.empty()) t.WriteFile("prog.kvx", c.file);
  StartKalvex(t, c.file.empty() ? std::vector<std::string>{} : std::vector<std::string>{"prog"});
  c.keys(t);
  ASSERT_TRUE(t.WaitForText(2, 23, c.field)) << t.Picture();
  for (size_t i = 0; i < c.window.size(); ++i) {
    ASSERT_TRUE(t.WaitForText(1, static_cast<int>(i) + 2, Padded(c.window[i]).substr(0, 11)))
        << "window row " << i + 1;
  }
  // The text shows yellow on blue, the marker tells whether it changed.
  for (int col = 1; col <= 11; ++col) EXPECT_EQ(t.At(col, 2).attr, 30);
  EXPECT_TRUE(t.WaitUntil([&] { return t.At(1, 24).ch == (c.modified ? 15 : ' '); }));
  EXPECT_EQ(t.At(1, 24).attr, 112);
}

INSTANTIATE_TEST_SUITE_P(Table, EditorTerminal, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<EditCase>& i) { return std::string(i.param.name); });

TEST(EditorMouse, ClicksPlaceTheCursor) {
  Terminal t;
  StartKalvex(t);
  t.Click(8, 16);
  ASSERT_TRUE(t.WaitForText(2, 23, "   1: 1"));
  t.Click(88, 176);
  ASSERT_TRUE(t.WaitForText(2, 23, "  21:11"));
  ASSERT_TRUE(t.WaitUntil([&] { return t.CursorState().row == 22 && t.CursorState().col == 11; }));
  t.Type("X");
  ASSERT_TRUE(t.WaitForText(11, 22, "X"));
  t.Click(48, 40);
  ASSERT_TRUE(t.WaitForText(2, 23, "   4: 6"));
}

// A button held down outside the menu area and the titles ends every pass
// early; a typed key ends the hold as a release would (a release the
// terminal lost must not jam the editor), and the keys arrive in order. The
// release that comes after changes nothing.
TEST(EditorMouse, HeldButtonOutsideEndsWithTheFirstKey) {
  Terminal t;
  StartKalvex(t);
  t.MousePress(400, 120);
  t.Type("AB");
  ASSERT_TRUE(t.WaitForText(1, 2, Padded("AB")));
  ASSERT_TRUE(t.WaitForText(2, 23, "   1: 3"));
  t.MouseRelease(400, 120);
  t.Type("C");
  ASSERT_TRUE(t.WaitForText(1, 2, Padded("ABC")));
  EXPECT_TRUE(t.WaitUntil([&] { return t.At(1, 24).ch == 15; }));
}

// Ctrl-PgUp under the open menu moves the cursor home; Esc brings back the
// screen from before the menu, and the field must follow the cursor again.
TEST(EditorWithMenu, FieldFollowsTheCursorAfterEsc) {
  Terminal t;
  StartKalvex(t);
  t.Press(Key::Down, 4);
  t.Press(Key::Right, 3);
  ASSERT_TRUE(t.WaitForText(2, 23, "   5: 4"));
  t.Alt('d');
  ASSERT_TRUE(t.WaitForTextAnywhere("Speichern unter"));
  t.Press(Key::CtrlPgUp);
  ASSERT_TRUE(t.WaitForText(2, 23, "   1: 1"));
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Find("Speichern unter").first < 0; }));
  ASSERT_TRUE(t.WaitUntil([&] { return t.CursorState().visible && t.CursorState().row == 2; }));
  EXPECT_TRUE(t.WaitForText(2, 23, "   1: 1"));
  for (int col = 2; col <= 8; ++col) EXPECT_EQ(t.At(col, 23).attr, 31);
}

TEST(EditorCursor, ShapeShowsInsertOrOverwrite) {
  Terminal t;
  StartKalvex(t);
  ASSERT_TRUE(t.WaitUntil([&] { return t.CursorState().visible; }));
  harness::CursorShape insert = t.CursorState().shape;
  t.Press(Key::Ins);
  ASSERT_TRUE(t.WaitUntil([&] { return t.CursorState().shape != insert; }));
  t.Press(Key::Ins);
  ASSERT_TRUE(t.WaitUntil([&] { return t.CursorState().shape == insert; }));
}
}  // namespace
