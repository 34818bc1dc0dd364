// The File menu: its look, the highlight kept on the screen, the keys and
// the mouse arming.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "menu_test_support.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "shell/file_menu.h"
#include "ui/input.h"
#include "ui/screen.h"

using namespace menutest;

namespace {
class FileMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Watchdog();
    ScrDesktop();
    ScrWriteHotText(0, 0, "    ~Datei    ~Ausführen    ~Help"_cp);
  }
  void TearDown() override { PlatScriptClear(); }
};

const char* const ItemTexts[7] = {
    " \x99" "ffnen             F3 ", " Neu                   ", " Speichern          F2 ",
    " Speichern unter ...   ",     " Drucken               ", " Port                  ",
    " Beenden         Alt-E "};
const int MarkedColumn[7] = {5, 4, 4, 8, 4, 4, 5};

// Every item row: text in 112 with its letter in 116, the highlighted one in
// 32 with its letter in 36.
void ExpectItems(int highlighted) {
  for (int k = 1; k <= 7; ++k) {
    int row = k + 1;
    EXPECT_EQ(RowText(row, 3, 25), ItemTexts[k - 1]) << "item " << k;
    for (int col = 3; col <= 25; ++col) {
      int want = k == highlighted ? (col == MarkedColumn[k - 1] ? 36 : 32)
                                  : (col == MarkedColumn[k - 1] ? 116 : 112);
      EXPECT_EQ(Attr(row, col), want) << "item " << k << " column " << col;
    }
  }
}
}  // namespace

TEST_F(FileMenuTest, OpenDrawsBoxFrameShadowAndHighlight) {
  VideoPage before = VideoPages[0];
  OpenFileMenu();
  EXPECT_EQ(MenuOpen, 1);
  // Frame in 112 on the box 2..26 x 1..9, its inside in 118.
  EXPECT_EQ(Ch(1, 2), 218);
  EXPECT_EQ(Ch(1, 26), 191);
  EXPECT_EQ(Ch(9, 2), 192);
  EXPECT_EQ(Ch(9, 26), 217);
  for (int c = 3; c <= 25; ++c) {
    EXPECT_EQ(Ch(1, c), 196);
    EXPECT_EQ(Ch(9, c), 196);
    EXPECT_EQ(Attr(1, c), 112);
    EXPECT_EQ(Attr(9, c), 112);
  }
  for (int r = 2; r <= 8; ++r) {
    EXPECT_EQ(Ch(r, 2), 179);
    EXPECT_EQ(Ch(r, 26), 179);
    EXPECT_EQ(Attr(r, 26), 112);
  }
  ExpectItems(1);
  // Shadow: columns 27..28 of rows 2..10 and columns 4..27 of row 10, the
  // characters of the desktop kept.
  for (int r = 0; r <= 11; ++r)
    for (int c = 0; c <= 30; ++c) {
      bool shadow = ((c == 27 || c == 28) && r >= 2 && r <= 10) || (r == 10 && c >= 4 && c <= 27);
      bool box = c >= 2 && c <= 26 && r >= 1 && r <= 9;
      if (shadow) {
        EXPECT_EQ(Attr(r, c), 8) << r << "," << c;
        EXPECT_EQ(Ch(r, c), before.ch[r][c]) << r << "," << c;
      } else if (!box) {
        EXPECT_EQ(Attr(r, c), before.attr[r][c]) << r << "," << c;
        EXPECT_EQ(Ch(r, c), before.ch[r][c]) << r << "," << c;
      }
    }
}

TEST_F(FileMenuTest, UpAndDownWrapAndTheMenuReopensOnTheLastItem) {
  OpenFileMenu();
  struct Step {
    uint8_t scan;
    int item;
  } steps[] = {{72, 7}, {80, 1}, {80, 2}, {80, 3}, {72, 2}, {72, 1}, {72, 7}, {72, 6}};
  for (const Step& s : steps) {
    FileMenuExtendedKey(s.scan);
    EXPECT_EQ(MenuItem, s.item);
    ExpectItems(s.item);
  }
  VideoPage open = VideoPages[0];
  FileMenuKey(27);
  EXPECT_EQ(MenuOpen, 0);
  EXPECT_EQ(Attr(7, 3), 113);  // the desktop is back
  OpenFileMenu();
  EXPECT_EQ(MenuItem, 6);
  EXPECT_TRUE(SamePage0(open));
}

TEST_F(FileMenuTest, EscapeGivesBackTheScreenCellForCell) {
  VideoPage before = VideoPages[0];
  OpenFileMenu();
  FileMenuExtendedKey(80);
  FileMenuKey(27);
  EXPECT_TRUE(SamePage0(before));
}

TEST_F(FileMenuTest, RedrawAfterItemSevenWasHighlightedRebuildsTheBox) {
  // With item 7 highlighted no cell of column 3 in rows 2..7 is green, so
  // the box counts as absent and is drawn again whole.
  OpenFileMenu();
  FileMenuExtendedKey(72);
  ScrPutCellAt(10, 9, 'X', 7, 0, 1);  // a stray cell on the frame
  FileMenuDraw(7);
  EXPECT_EQ(Ch(9, 10), 196);
  EXPECT_EQ(Attr(9, 10), 112);
  ExpectItems(7);
}

TEST_F(FileMenuTest, KeysDoNothingWhileTheMenuIsClosed) {
  EXPECT_FALSE(FileMenuExtendedKey(80));
  EXPECT_FALSE(FileMenuKey('d'));
  EXPECT_EQ(MenuItem, 1);
  EXPECT_EQ(PlatScriptPendingKeys(), 0);
}

TEST_F(FileMenuTest, PressHighlightsAndArmsDraggingMovesBoth) {
  OpenFileMenu();
  MouseX = 100;
  MouseY = MenuItemMouseY(2);
  MouseL = 1;
  FileMenuMouseTests();
  EXPECT_EQ(MenuItem, 2);
  EXPECT_EQ(PressedItem, 2);
  ExpectItems(2);
  MouseY = MenuItemMouseY(4);
  FileMenuMouseTests();
  EXPECT_EQ(MenuItem, 4);
  EXPECT_EQ(PressedItem, 4);
  ExpectItems(4);
  // The mouse area ends at pixel 200 and between the item rows.
  MouseX = 201;
  MouseY = MenuItemMouseY(6);
  FileMenuMouseTests();
  EXPECT_EQ(MenuItem, 4);
  MouseX = 24;
  MouseY = MenuItemMouseY(6) + 1;
  FileMenuMouseTests();
  EXPECT_EQ(MenuItem, 4);
}

TEST_F(FileMenuTest, ReleaseOnTheArmedItemActsPrintAfterDragFromNeu) {
  OpenFileMenu();
  MouseX = 60;
  MouseY = MenuItemMouseY(2);
  MouseL = 1;
  FileMenuMouseTests();
  MouseY = MenuItemMouseY(5);
  FileMenuMouseTests();
  // Releasing there runs "Drucken": its heading dialog takes the Esc.
  PlatScriptKey(27, 0);
  MouseL = 0;
  FileMenuMouseTests();
  EXPECT_EQ(PlatScriptPendingKeys(), 0);
  EXPECT_EQ(MenuOpen, 0);
  EXPECT_EQ(PressedItem, 0);
  EXPECT_EQ(Attr(6, 3), 113);  // menu gone
}

TEST_F(FileMenuTest, PressOnTheHighlightedItemArmsItToo) {
  OpenFileMenu();
  FileMenuExtendedKey(80);
  FileMenuExtendedKey(80);
  FileMenuExtendedKey(80);
  FileMenuExtendedKey(80);  // item 5 highlighted
  MouseX = 30;
  MouseY = MenuItemMouseY(5);
  MouseL = 1;
  FileMenuMouseTests();
  EXPECT_EQ(PressedItem, 5);
  PlatScriptKey(27, 0);
  MouseL = 0;
  FileMenuMouseTests();
  EXPECT_EQ(PlatScriptPendingKeys(), 0);
}

TEST_F(FileMenuTest, ReleaseAfterTheMenuWasClosedDoesNothing) {
  OpenFileMenu();
  MouseX = 60;
  MouseY = MenuItemMouseY(5);
  MouseL = 1;
  FileMenuMouseTests();
  FileMenuKey(27);
  MouseL = 0;
  PlatScriptKey(27, 0);  // would be eaten by the print dialog
  FileMenuMouseTests();
  EXPECT_EQ(PlatScriptPendingKeys(), 1);
}

TEST_F(FileMenuTest, PrintLetterInEitherCaseSetsTheItemAndClosesTheMenu) {
  for (uint8_t letter : {uint8_t{'d'}, uint8_t{'D'}}) {
    VideoPage before = VideoPages[0];
    OpenFileMenu();
    PlatScriptKey(27, 0);
    FileMenuKey(letter);
    EXPECT_EQ(PlatScriptPendingKeys(), 0);
    EXPECT_EQ(MenuItem, 5);
    EXPECT_EQ(MenuOpen, 0);
    EXPECT_TRUE(SamePage0(before));
  }
}

TEST_F(FileMenuTest, OtherKeysAreIgnoredWhileOpen) {
  OpenFileMenu();
  VideoPage open = VideoPages[0];
  for (uint8_t c : {uint8_t{'x'}, uint8_t{'e'}, uint8_t{'E'}, uint8_t{' '}, uint8_t{'1'}}) {
    FileMenuKey(c);
    EXPECT_EQ(MenuOpen, 1);
    EXPECT_TRUE(SamePage0(open));
  }
  FileMenuExtendedKey(75);  // Left is the editor's
  EXPECT_EQ(MenuItem, 1);
}
