// The Port dialog in a real terminal: its cells, the pressed look, the
// answer on release over the pressed button, the drag rules and the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/terminal_harness.h"

namespace {
using harness::Terminal;

const int ButtonStart[3] = {23, 35, 47};
const char* const Labels[3] = {"   AN   ", "  AUS   ", "  EXIT  "};
const int Marked[3] = {4, 2, 2};  // index of the red letter in each label

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// Columns 21..59, rows 10..16: the box, its shadow and the three buttons,
// button `pressed` (or -1) in its pressed look.
struct Picture {
  std::vector<std::string> text;
  std::vector<std::string> attrs;
};

Picture DialogPicture(int pressed) {
  // Cells of rows 13 and 14 from column 22 to 56, built cell by cell.
  std::vector<std::string> t13(35, " "), t14(35, " ");
  std::string a13(35, 'b'), a14(35, 'b');
  for (int b = 0; b < 3; ++b) {
    int s = ButtonStart[b] - 22;
    if (b == pressed) {
      for (int i = 0; i < 8; ++i) {
        t13[s + 1 + i] = std::string(1, Labels[b][i]);
        a13[s + 1 + i] = i == Marked[b] ? 'r' : 'g';
      }
    } else {
      for (int i = 0; i < 8; ++i) {
        t13[s + i] = std::string(1, Labels[b][i]);
        a13[s + i] = i == Marked[b] ? 'r' : 'g';
      }
      t13[s + 8] = "▄";
      a13[s + 8] = 't';
      a14[s] = 't';
      for (int i = 1; i <= 8; ++i) {
        t14[s + i] = "▀";
        a14[s + i] = 't';
      }
    }
  }
  std::string row13, row14;
  for (const auto& c : t13) row13 += c;
  for (const auto& c : t14) row14 += c;
  Picture p;
  p.text = {
      "╔" + Repeat("═", 35) + "╗░░",
      "║      " + std::string("  Port ein/ausschalten  ") + "     ║░░",
      "║" + std::string(35, ' ') + "║░░",
      "║" + row13 + "║░░",
      "║" + row14 + "║░░",
      "╚" + Repeat("═", 35) + "╝░░",
      Repeat("░", 39),
  };
  p.attrs = {
      std::string(37, 'f') + "dd",
      "f" + std::string(6, 'b') + std::string(24, 't') + std::string(5, 'b') + "fss",
      "f" + std::string(35, 'b') + "fss",
      "f" + a13 + "fss",
      "f" + a14 + "fss",
      std::string(37, 'f') + "ss",
      "dd" + std::string(37, 's'),
  };
  return p;
}

const harness::Legend Colours = {{'f', 127}, {'b', 125}, {'t', 112}, {'g', 46},
                                 {'r', 36},  {'s', 8},   {'d', 113}};

::testing::AssertionResult ShowsDialog(Terminal& t, int pressed) {
  Picture p = DialogPicture(pressed);
  return t.Matches(21, 10, p.text, p.attrs, Colours);
}

bool DialogOpen(Terminal& t) { return t.TextAt(28, 11, 24) == "  Port ein/ausschalten  "; }

class PortDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.Start("port_demo");
    ASSERT_TRUE(t.WaitForText(1, 0, "PortOn=0"));
    // The first line can arrive before the rest of the first frame.
    ASSERT_TRUE(t.WaitStable());
    before = t.Snapshot();
  }
  void Open() {
    t.Type("p");
    ASSERT_TRUE(t.WaitUntil([&] { return DialogOpen(t); })) << t.Picture();
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsDialog(t, -1); })) << ShowsDialog(t, -1).message();
  }
  // Rows 1 to 24 as SetUp saw them.
  ::testing::AssertionResult ScreenUnderBack() {
    for (int row = 1; row < 25; ++row)
      for (int col = 0; col < 80; ++col)
        if (t.At(col, row).ch != before[row][col].ch || t.At(col, row).attr != before[row][col].attr)
          return ::testing::AssertionFailure() << "cell " << col << "," << row << " differs\n" << t.Picture();
    return ::testing::AssertionSuccess();
  }
  // The dialog is gone and the screen under it is back, with PortOn shown.
  // A redraw after a resize is the whole screen and arrives in pieces: the
  // rows are awaited, not judged as the first piece leaves them.
  void ExpectClosed(const char* portOn) {
    ASSERT_TRUE(t.WaitForText(1, 0, portOn));
    ASSERT_TRUE(t.WaitUntil([&] { return !DialogOpen(t) && ScreenUnderBack(); })) << ScreenUnderBack().message();
  }
  Terminal t;
  std::vector<std::vector<harness::Cell>> before;
};

TEST_F(PortDialogTest, CellForCell) {
  Open();
  EXPECT_TRUE(ShowsDialog(t, -1));
  EXPECT_FALSE(t.CursorState().visible);
}

TEST_F(PortDialogTest, PressShowsPressedLookAndReleaseOverItAnswers) {
  Open();
  t.MousePress(184, 104);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsDialog(t, 0); })) << ShowsDialog(t, 0).message();
  t.MouseRelease(200, 104);
  ExpectClosed("PortOn=1");

  Open();
  t.MousePress(336, 104);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsDialog(t, 1); })) << ShowsDialog(t, 1).message();
  t.MouseRelease(336, 104);
  ExpectClosed("PortOn=0");
}

TEST_F(PortDialogTest, DraggingOffAPressedButtonAnswersNothing) {
  Open();
  t.MousePress(184, 104);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsDialog(t, 0); }));
  t.MouseDrag(248, 104);  // the gap between AN and AUS
  t.MouseDrag(300, 104);  // over AUS, still held
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsDialog(t, -1); })) << ShowsDialog(t, -1).message();
  t.MouseRelease(300, 104);
  ASSERT_TRUE(t.WaitStable(150));
  EXPECT_TRUE(ShowsDialog(t, -1));
  EXPECT_TRUE(t.WaitForText(1, 0, "PortOn=0"));
  t.Type("N");
  ExpectClosed("PortOn=1");
}

TEST_F(PortDialogTest, APressFromOutsideCannotBeDraggedOntoAButton) {
  Open();
  t.MousePress(100, 104);
  t.MouseDrag(184, 104);
  t.MouseDrag(200, 104);
  ASSERT_TRUE(t.WaitStable(150));
  EXPECT_TRUE(ShowsDialog(t, -1));
  t.MouseRelease(200, 104);
  ASSERT_TRUE(t.WaitStable(150));
  EXPECT_TRUE(ShowsDialog(t, -1));
  EXPECT_TRUE(t.WaitForText(1, 0, "PortOn=0"));
  t.Type("e");
  ExpectClosed("PortOn=0");
}

TEST_F(PortDialogTest, Keys) {
  struct Case {
    const char* key;
    const char* portOn;
  } cases[] = {{"N", "PortOn=1"}, {"E", "PortOn=1"}, {"e", "PortOn=1"},
               {"a", "PortOn=0"}, {"E", "PortOn=0"}, {"n", "PortOn=1"}, {"A", "PortOn=0"}};
  for (const Case& c : cases) {
    Open();
    t.Press(harness::Key::Enter);
    t.Press(harness::Key::Esc);
    t.Press(harness::Key::F7);  // its scan code is the code of "A"
    t.Type("x");
    ASSERT_TRUE(t.WaitStable(100));
    ASSERT_TRUE(ShowsDialog(t, -1)) << "other keys are ignored";
    t.Type(c.key);
    ExpectClosed(c.portOn);
  }
}
}  // namespace

namespace {
// While the terminal is too small the dialog is not shown; a click there
// lands on the hint, not on a button the user cannot see. A press held from
// before still ends as a press does.
TEST_F(PortDialogTest, ClicksOnAHiddenScreenPressNothing) {
  Open();
  t.Resize(70, 20);
  ASSERT_TRUE(t.WaitForTextAnywhere("Das Terminal ist zu klein"));
  t.Click(200, 104);
  t.Click(300, 104);
  t.MousePress(200, 104);
  t.MouseRelease(200, 104);
  ASSERT_TRUE(t.WaitStable(150));
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsDialog(t, -1); })) << ShowsDialog(t, -1).message();
  ASSERT_TRUE(t.WaitStable(150));
  EXPECT_TRUE(ShowsDialog(t, -1)) << "the dialog is still open, no button pressed";
  EXPECT_TRUE(t.WaitForText(1, 0, "PortOn=0"));

  // Pressed while shown, released while hidden: the release still counts.
  t.MousePress(200, 104);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsDialog(t, 0); })) << ShowsDialog(t, 0).message();
  t.Resize(70, 20);
  ASSERT_TRUE(t.WaitForTextAnywhere("Das Terminal ist zu klein"));
  t.MouseRelease(200, 104);
  t.Resize(80, 25);
  ExpectClosed("PortOn=1");
}
}  // namespace
