// The help program's key loop: which key shows which screen, and what the
// keys leave in HelpMode and ContinuationPage.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "help/example_pages.h"
#include "help/examples_menu.h"
#include "help/help_keys.h"
#include "help/help_page.h"
#include "help/help_state.h"
#include "help/reference_lists.h"
#include "help/start_menu.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "tests/unit/help_support.h"

using namespace help_test;

namespace {
struct Key {
  uint8_t ch;
  uint8_t scan;
};
constexpr Key Enter{13, 28};
constexpr Key Esc{27, 1};
constexpr Key CtrlC{3, 46};
Key Char(char c) { return {static_cast<uint8_t>(c), 0}; }
Key Extended(uint8_t scan) { return {0, scan}; }

struct Snapshot {
  uint8_t ch[25][80];
  uint8_t attr[25][80];
  bool operator==(const Snapshot& o) const {
    return std::memcmp(ch, o.ch, sizeof ch) == 0 && std::memcmp(attr, o.attr, sizeof attr) == 0;
  }
};

Snapshot Take() {
  Snapshot s;
  std::memcpy(s.ch, VideoPages[0].ch, sizeof s.ch);
  std::memcpy(s.attr, VideoPages[0].attr, sizeof s.attr);
  return s;
}

Snapshot PageSnapshot(const HelpPage& page) {
  ShowHelpPage(page);
  return Take();
}

Snapshot StartMenuSnapshot() {
  ShowStartMenu();
  return Take();
}

class HelpKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatStartHeadless();
    startMenu = StartMenuSnapshot();
    examplesMenu = PageSnapshot(ExamplesMenuPage);
    operationsFirst = PageSnapshot(OperationListFirstPage);
    operationsSecond = PageSnapshot(OperationListSecondPage);
    operands = PageSnapshot(OperandListPage);
    errors = PageSnapshot(ErrorListPage);
    PlatStartHeadless();
  }

  // Shows the start menu, types the keys spread over the loop's passes and
  // Esc, runs the key loop to its end and returns the last screen.
  Snapshot Run(const std::vector<Key>& keys) {
    ShowStartMenu();
    uint64_t due = 0;
    for (const Key& k : keys) PlatScriptKey(k.ch, k.scan, due += 3);
    PlatScriptKey(Esc.ch, Esc.scan, due + 3);
    HelpKeyLoop();
    EXPECT_EQ(PlatScriptPendingKeys(), 0) << "the loop ended before Esc";
    return Take();
  }

  static Snapshot Example(char letter, int page) {
    const HelpPage* p = page == 1 ? ExampleFirstPage(static_cast<uint8_t>(letter))
                                  : ExampleSecondPage(static_cast<uint8_t>(letter));
    EXPECT_NE(p, nullptr) << letter << page;
    return PageSnapshot(*p);
  }

  Snapshot startMenu, examplesMenu, operationsFirst, operationsSecond, operands, errors;
};

TEST_F(HelpKeys, EscEndsFromEveryScreenAndLeavesTheCursorHidden) {
  const std::vector<std::vector<Key>> roads = {
      {}, {Char('1')}, {Char('1'), Enter}, {Char('2')}, {Char('3')}, {Char('4')},
      {Char('4'), Char('E')}, {Char('4'), Char('E'), Enter}, {Char('4'), Char('q')},
  };
  for (const auto& road : roads) {
    Run(road);
    EXPECT_EQ(VidGetCursorShape().start, 32) << road.size();
  }
}

TEST_F(HelpKeys, DigitsChooseTheReferenceScreens) {
  EXPECT_TRUE(Run({Char('1')}) == operationsFirst);
  EXPECT_EQ(HelpMode, HelpModeOperations);
  EXPECT_TRUE(Run({Char('1'), Enter}) == operationsSecond);
  EXPECT_EQ(HelpMode, HelpModeOperations);
  // Enter on the second page shows it again.
  EXPECT_TRUE(Run({Char('1'), Enter, Enter}) == operationsSecond);
  EXPECT_TRUE(Run({Char('2')}) == operands);
  EXPECT_EQ(HelpMode, HelpModeOperands);
  EXPECT_TRUE(Run({Char('2'), Enter}) == operands);
  EXPECT_TRUE(Run({Char('3'), Enter}) == errors);
  EXPECT_EQ(HelpMode, HelpModeErrors);
  EXPECT_TRUE(Run({Char('4')}) == examplesMenu);
  EXPECT_EQ(HelpMode, HelpModeExamples);
  EXPECT_EQ(ContinuationPage, NoContinuation);
  EXPECT_TRUE(Run({Enter}) == startMenu);
  EXPECT_EQ(HelpMode, HelpModeStart);
  // A digit works from any screen, an example page included.
  EXPECT_TRUE(Run({Char('4'), Char('X'), Enter, Char('2')}) == operands);
  EXPECT_EQ(ContinuationPage, NoContinuation);
}

TEST_F(HelpKeys, LettersActOnlyInExamplesMode) {
  EXPECT_TRUE(Run({Char('x')}) == startMenu);
  EXPECT_TRUE(Run({Char('x'), Char('4'), Char('x')}) == Example('X', 1));
  EXPECT_TRUE(Run({Char('1'), Char('A')}) == operationsFirst);
  EXPECT_TRUE(Run({Char('4'), Char('2'), Char('A')}) == operands);
  // Letters beyond X and other characters do nothing in the menu.
  EXPECT_TRUE(Run({Char('4'), Char('Y'), Char('z'), Char('!'), Char(static_cast<char>(132))}) ==
              examplesMenu);
  // From one example page straight to another.
  EXPECT_TRUE(Run({Char('4'), Char('b'), Char('T')}) == Example('T', 1));
}

TEST_F(HelpKeys, EnterShowsASecondPageOnlyWhereOneExists) {
  EXPECT_TRUE(Run({Char('4'), Char('X'), Enter}) == Example('X', 2));
  EXPECT_EQ(ContinuationPage, 'X');
  EXPECT_TRUE(Run({Char('4'), Char('X'), Enter, Enter}) == Example('X', 2));
  EXPECT_EQ(ContinuationPage, 'X');
  EXPECT_TRUE(Run({Char('4'), Char('X'), Char('A'), Enter}) == Example('A', 1));
  EXPECT_EQ(ContinuationPage, NoContinuation);
  EXPECT_TRUE(Run({Char('4'), Char('X'), Char('4'), Enter}) == examplesMenu);
  EXPECT_EQ(ContinuationPage, NoContinuation);
  // Another example's letter on a second page starts that example.
  EXPECT_TRUE(Run({Char('4'), Char('e'), Enter, Char('u'), Enter}) == Example('U', 2));
}

TEST_F(HelpKeys, EveryLetterShowsItsExample) {
  const std::string twoPages = "EFGHIJKLUVWX";
  for (char letter = 'A'; letter <= 'X'; ++letter) {
    bool two = twoPages.find(letter) != std::string::npos;
    EXPECT_TRUE(Run({Char('4'), Char(static_cast<char>(letter + 32))}) == Example(letter, 1))
        << letter;
    EXPECT_EQ(ContinuationPage, two ? letter : NoContinuation) << letter;
    Snapshot afterEnter = Run({Char('4'), Char(letter), Enter});
    EXPECT_TRUE(afterEnter == (two ? Example(letter, 2) : Example(letter, 1))) << letter;
    EXPECT_EQ(ExampleSecondPage(static_cast<uint8_t>(letter)) != nullptr, two) << letter;
  }
}

// Scan codes of extended keys fall on digits and letters: Alt-N is 49 ("1"),
// Alt-M 50 ("2"), F7 65 ("A"), Up 72 ("H"), Down 80 ("P"). None may act.
TEST_F(HelpKeys, ExtendedKeysChangeNothing) {
  const uint8_t scans[] = {59, 60, 65, 66, 68, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83,
                           49, 50, 16, 30, 35, 118, 132};
  for (uint8_t scan : scans) {
    EXPECT_TRUE(Run({Extended(scan)}) == startMenu) << int{scan};
    EXPECT_TRUE(Run({Char('4'), Extended(scan)}) == examplesMenu) << int{scan};
    // Nor do they disturb the key after them.
    EXPECT_TRUE(Run({Char('4'), Char('W'), Extended(scan), Enter}) == Example('W', 2))
        << int{scan};
    EXPECT_TRUE(Run({Char('1'), Extended(scan), Enter}) == operationsSecond) << int{scan};
  }
}

TEST_F(HelpKeys, CtrlCIsIgnored) {
  EXPECT_TRUE(Run({CtrlC}) == startMenu);
  EXPECT_TRUE(Run({Char('4'), Char('V'), CtrlC, Enter}) == Example('V', 2));
}
}  // namespace
