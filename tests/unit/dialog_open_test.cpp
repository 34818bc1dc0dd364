// The file-open dialog on real directories: the list, the highlight, the
// scrolling rules, the scroll indicator and the moves between directories.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "menu_test_support.h"
#include "platform/dos_path.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "shell/open_dialog.h"
#include "ui/input.h"
#include "ui/screen.h"

using namespace menutest;

namespace {
class OpenDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Watchdog();
    PlatStartHeadless();
    KbdReset();
  }
  void TearDown() override { PlatScriptClear(); }

  static void Key(uint8_t c) { PlatScriptKey(c, 0); }
  static void Ext(uint8_t scan) { PlatScriptKey(0, scan); }
  static void Files(const TempCwd& d, int n) {
    for (int i = 1; i <= n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "P%02d.KVX", i);
      d.File(name);
    }
  }
  // The list row (1..14) that shows white on red.
  static int HighlightedRow() {
    int found = 0;
    for (int r = 1; r <= 14; ++r)
      if (Attr(r + 4, 29) == 79) {
        EXPECT_EQ(found, 0) << "two highlighted rows";
        found = r;
      }
    return found;
  }
  static std::string ListRow(int r) { return RowText(r + 4, 29, 47); }
  static int Thumb() {
    int found = 0;
    for (int row = 7; row <= 16; ++row)
      if (Ch(row, 49) == 254) {
        EXPECT_EQ(Attr(row, 49), 64);
        found = row;
      } else {
        EXPECT_EQ(Ch(row, 49), 177);
        EXPECT_EQ(Attr(row, 49), 30);
      }
    return found;
  }
};

std::string Padded(const std::string& s) { return s + std::string(19 - s.size(), ' '); }
}  // namespace

TEST_F(OpenDialogTest, ThreeFilesDrawnWithBoxAndHighlightOnTheFirst) {
  TempCwd d;
  Files(d, 3);
  Ext(80);
  Ext(80);
  Ext(80);  // stops at entry 3 (".." is entry 1)
  Ext(80);
  Key(27);
  EXPECT_EQ(TrimRight(OpenDialog()).len, 1);
  EXPECT_EQ(OpenState.entryCount, 4);
  EXPECT_EQ(OpenState.selIndex, 4);
  EXPECT_EQ(HighlightedRow(), 4);
  EXPECT_EQ(ListRow(1), Padded("../"));
  EXPECT_EQ(ListRow(2), Padded("P01.KVX"));
  EXPECT_EQ(ListRow(4), Padded("P03.KVX"));
  for (int r = 5; r <= 14; ++r) EXPECT_EQ(ListRow(r), Padded("")) << r;
  // The highlight ends at the name's last character.
  EXPECT_EQ(Attr(8, 35), 79);
  EXPECT_EQ(Attr(8, 36), 30);
  EXPECT_EQ(Attr(6, 29), 30);
  // Box, frame, close box, separator, arrows.
  EXPECT_EQ(Ch(4, 27), 218);
  EXPECT_EQ(Ch(19, 50), 217);
  EXPECT_EQ(Attr(10, 28), 17);
  EXPECT_EQ(RowText(4, 29, 31), "[\xfe]");
  EXPECT_EQ(Attr(4, 30), 26);
  EXPECT_EQ(Attr(4, 29), 31);
  EXPECT_EQ(Ch(4, 48), 194);
  EXPECT_EQ(Ch(19, 48), 193);
  EXPECT_EQ(Ch(10, 48), 179);
  EXPECT_EQ(Ch(5, 49), 30);
  EXPECT_EQ(Ch(18, 49), 31);
  EXPECT_EQ(Attr(5, 49), 30);
  EXPECT_EQ(RowText(6, 48, 50), "\xc3\xc4\xb4");
  EXPECT_EQ(RowText(17, 48, 50), "\xc3\xc4\xb4");
  EXPECT_EQ(Attr(20, 29), 8);
  EXPECT_EQ(Attr(20, 52), 8);
  EXPECT_EQ(Attr(5, 51), 8);
  EXPECT_EQ(Attr(19, 52), 8);
  EXPECT_EQ(Thumb(), 16);
}

TEST_F(OpenDialogTest, ThirtyEntriesScrollKeepingRowFourteen) {
  TempCwd d;
  Files(d, 29);  // with ".." 30 entries
  for (int i = 0; i < 13; ++i) Ext(80);
  Key(27);
  OpenDialog();
  EXPECT_EQ(OpenState.selIndex, 14);
  EXPECT_EQ(HighlightedRow(), 14);
  EXPECT_EQ(ListRow(1), Padded("../"));

  Ext(80);
  Key(27);
  OpenDialog();  // a fresh dialog starts at entry 1 again
  EXPECT_EQ(OpenState.selIndex, 2);

  for (int i = 0; i < 14; ++i) Ext(80);
  Key(27);
  OpenDialog();
  EXPECT_EQ(OpenState.selIndex, 15);
  EXPECT_EQ(OpenState.firstShown, 2);
  EXPECT_EQ(HighlightedRow(), 14);
  EXPECT_EQ(ListRow(1), Padded("P01.KVX"));
  EXPECT_EQ(ListRow(14), Padded("P14.KVX"));

  for (int i = 0; i < 40; ++i) Ext(80);
  Key(27);
  OpenDialog();
  EXPECT_EQ(OpenState.selIndex, 30);
  EXPECT_EQ(ListRow(14), Padded("P29.KVX"));
  EXPECT_EQ(Thumb(), 16);
}

TEST_F(OpenDialogTest, PageDownOnlyWhenTwoPagesRemain) {
  TempCwd d;
  Files(d, 29);
  Ext(81);
  Key(27);
  OpenDialog();
  EXPECT_EQ(OpenState.selIndex, 15);
  EXPECT_EQ(OpenState.firstShown, 15);
  EXPECT_EQ(HighlightedRow(), 1);
  EXPECT_EQ(ListRow(1), Padded("P14.KVX"));

  Ext(81);
  Ext(81);  // 15 + 28 is not below 30
  Key(27);
  OpenDialog();
  EXPECT_EQ(OpenState.selIndex, 15);
}

TEST_F(OpenDialogTest, PageUpNeverLeavesTheHighlightOffItsEntry) {
  TempCwd d;
  Files(d, 29);
  for (int i = 0; i < 19; ++i) Ext(80);  // entry 20, window from 7, row 14
  Ext(73);
  Key(27);
  OpenDialog();
  EXPECT_EQ(OpenState.selIndex, 6);
  EXPECT_EQ(OpenState.firstShown, 1);
  EXPECT_EQ(OpenState.highlightRow, 6);
  EXPECT_EQ(HighlightedRow(), 6);
  EXPECT_EQ(ListRow(6), Padded("P05.KVX"));

  // Enter opens the entry shown on the highlighted row.
  for (int i = 0; i < 19; ++i) Ext(80);
  Ext(73);
  Key(13);
  EXPECT_EQ(OpenDialog(), "P05.KVX"_cp);

  Ext(80);
  Ext(80);
  Ext(73);  // within the first page: back to entry 1
  Key(27);
  OpenDialog();
  EXPECT_EQ(OpenState.selIndex, 1);
  EXPECT_EQ(HighlightedRow(), 1);
}

TEST_F(OpenDialogTest, ScrollIndicatorRows) {
  TempCwd d;
  Files(d, 29);
  struct Case {
    int downs;
    int row;
  } cases[] = {{0, 7}, {3, 7}, {4, 8}, {14, 11}, {29, 16}};
  for (const Case& c : cases) {
    for (int i = 0; i < c.downs; ++i) Ext(80);
    Key(27);
    OpenDialog();
    EXPECT_EQ(Thumb(), c.row) << "entry " << c.downs + 1;
  }
}

TEST_F(OpenDialogTest, DirectoriesFilesAndCaseOfTheExtension) {
  TempCwd d;
  d.Subdir("werk");
  d.Subdir("alt.kvx");
  d.Subdir(".hidden");
  d.File("motor.kvx");
  d.File("Ampel.Kvx");
  d.File("notes.txt");
  d.File(".geheim.kvx");
  d.File("verkehrsampel_nacht.kvx");
  Key(27);
  OpenDialog();
  EXPECT_EQ(OpenListing.count, 6);
  EXPECT_EQ(ListRow(1), Padded("../"));
  EXPECT_EQ(ListRow(2), "alt.kvx      <DIR> ");
  EXPECT_EQ(ListRow(3), "werk         <DIR> ");
  EXPECT_EQ(ListRow(4), Padded("Ampel.Kvx"));
  EXPECT_EQ(ListRow(5), Padded("motor.kvx"));
  EXPECT_EQ(ListRow(6), "verkehrsampel_nach~");
  EXPECT_EQ(ListRow(7), Padded(""));

  // A long name is shown shortened but opened by its real name.
  for (int i = 0; i < 5; ++i) Ext(80);
  Key(13);
  EXPECT_EQ(OpenDialog(), "verkehrsampel_nacht.kvx"_cp);
  Ext(80);
  Ext(80);
  Ext(80);
  Key(13);
  EXPECT_EQ(OpenDialog(), "Ampel.Kvx"_cp);
}

TEST_F(OpenDialogTest, EnteringAndLeavingADirectoryStays) {
  TempCwd d;
  d.Subdir("werk");
  d.File("werk/pumpe.kvx");
  d.File("oben.kvx");
  Ext(80);
  Key(13);  // into werk
  Key(27);
  EXPECT_EQ(OpenDialog(), "0"_cp);
  EXPECT_EQ(std::filesystem::current_path(), d.Dir() / "werk");
  EXPECT_EQ(ListRow(1), Padded("../"));
  EXPECT_EQ(ListRow(2), Padded("pumpe.kvx"));
  EXPECT_EQ(HighlightedRow(), 1);

  Key(13);  // ".." back up
  Ext(80);
  Ext(80);
  Key(13);
  EXPECT_EQ(OpenDialog(), "oben.kvx"_cp);
  EXPECT_EQ(std::filesystem::current_path(), d.Dir());
}

TEST_F(OpenDialogTest, RootHasNoParentEntry) {
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path("/");
  Key(27);
  OpenDialog();
  std::filesystem::current_path(old);
  EXPECT_NE(ListRow(1), Padded("../"));
}

TEST_F(OpenDialogTest, EmptySubdirectoryListsOnlyItsParent) {
  TempCwd d;
  d.Subdir("leer");
  Ext(80);
  Key(13);
  Ext(80);
  Ext(81);
  Key(27);
  OpenDialog();
  EXPECT_EQ(std::filesystem::current_path(), d.Dir() / "leer");
  EXPECT_EQ(OpenState.selIndex, 1);
  EXPECT_EQ(ListRow(1), Padded("../"));
  EXPECT_EQ(ListRow(2), Padded(""));
  EXPECT_EQ(Thumb(), 16);
}

TEST_F(OpenDialogTest, CloseBoxAndArrowCells) {
  TempCwd d;
  Files(d, 5);
  // ▼ twice as separate clicks, ▲ once, then a press held on ▼ counts once.
  PlatScriptMouse(392, 144, true, false);
  PlatScriptMouse(392, 144, false, false, 2);
  PlatScriptMouse(392, 144, true, false, 4);
  PlatScriptMouse(392, 144, false, false, 6);
  PlatScriptMouse(392, 40, true, false, 8);
  PlatScriptMouse(392, 40, false, false, 10);
  PlatScriptMouse(392, 144, true, false, 12);
  PlatScriptMouse(392, 144, true, false, 14);
  PlatScriptMouse(392, 144, false, false, 16);
  PlatScriptMouse(100, 100, true, false, 18);  // elsewhere: nothing
  PlatScriptMouse(240, 32, true, false, 20);   // held from outside: latched
  PlatScriptMouse(240, 32, false, false, 22);
  PlatScriptMouse(240, 32, true, false, 24);  // the close box
  EXPECT_EQ(OpenDialog(), "0"_cp);
  EXPECT_EQ(OpenState.selIndex, 3);
  EXPECT_EQ(PlatScriptPendingKeys(), 0);
}

TEST_F(OpenDialogTest, TheListingHoldsEveryEntryInOrder) {
  TempCwd d;
  d.Subdir("zz");
  for (int i = 1; i <= 1205; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.kvx", i);
    d.File(name);
  }
  DirListCurrent(&OpenListing);
  ASSERT_EQ(OpenListing.count, 1207);
  EXPECT_STREQ(OpenListing.entry[0].name, "..");
  EXPECT_STREQ(OpenListing.entry[1].name, "zz");
  EXPECT_STREQ(OpenListing.entry[2].name, "F0001.kvx");
  EXPECT_STREQ(OpenListing.entry[1206].name, "F1205.kvx");
  // The dialog reaches the last entry.
  for (int i = 0; i < 90; ++i) Ext(81);
  for (int i = 0; i < 60; ++i) Ext(80);
  Key(13);
  EXPECT_EQ(OpenDialog(), "F1205.kvx"_cp);
  EXPECT_EQ(OpenState.selIndex, 1207);
}

// Names without a CP437 form show "?" in place of what the screen lacks;
// Enter still opens the entry on the highlighted row, never another one that
// looks the same, and later saves under that name reach the same file.
TEST_F(OpenDialogTest, NamesWithoutAScreenFormOpenTheirOwnFile) {
  TempCwd d;
  d.File("\xe2\x82\xac" "uro.kvx");  // the euro sign has no CP437 form
  d.File("\xe2\x82\xbf" "uro.kvx");  // nor has the bitcoin sign: both show "?uro.kvx"
  d.File("M\xc3\xbchle.kvx");         // ü has one
  const char* real[] = {"\xe2\x82\xac" "uro.kvx", "\xe2\x82\xbf" "uro.kvx"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(real[i]);
    Ext(80);
    Ext(80);
    for (int k = 0; k < i; ++k) Ext(80);
    Key(13);
    Text name = OpenDialog();
    EXPECT_EQ(name, "?uro.kvx"_cp);
    DosPath p = DosResolvePath(name.ch, name.len);
    EXPECT_TRUE(p.exists);
    EXPECT_EQ(p.path, real[i]);
  }
  Ext(80);
  Key(13);
  EXPECT_EQ(OpenDialog(), "Mühle.kvx"_cp);
  EXPECT_EQ(ListRow(2), Padded("M\x81hle.kvx"));
  EXPECT_EQ(ListRow(3), Padded("?uro.kvx"));
  EXPECT_EQ(ListRow(4), Padded("?uro.kvx"));
}

// A backslash in a name on disk is a character of that name: picking it opens
// that very entry, never the file its backslashes would lead to.
TEST_F(OpenDialogTest, BackslashInAPickedNameIsNoSeparator) {
  TempCwd d;
  d.File("sub\\..\\EVIL.KVX");
  std::filesystem::create_directories("sub");
  d.File("EVIL.KVX");
  Ext(80);
  Ext(80);
  Ext(80);
  Key(13);
  Text name = OpenDialog();
  EXPECT_EQ(name, "sub\\..\\EVIL.KVX"_cp);
  DosPath p = DosResolvePath(name.ch, name.len);
  EXPECT_TRUE(p.exists);
  EXPECT_EQ(p.path, "sub\\..\\EVIL.KVX");
}

// A name longer than the 40 characters of a typed file name still opens.
TEST_F(OpenDialogTest, ALongNameOpens) {
  TempCwd d;
  std::string longName(50, 'x');
  longName += ".kvx";
  d.File(longName.c_str());
  Ext(80);
  Key(13);
  Text name = OpenDialog();
  EXPECT_EQ(name.len, longName.size());
  EXPECT_EQ(DosResolvePath(name.ch, name.len).path, longName);
}

// A row is the name followed by a blank, cut to 19 columns, with "<DIR>" in
// columns 14..18 for a directory: a file name of 19 characters and a
// directory name of 13 fit whole. Only longer names are shortened, their last
// shown character a "~".
TEST(OpenEntryTextTest, NamesThatFitAreShownWhole) {
  struct Case {
    const char* name;
    bool directory;
    const char* row;
    bool exact;
  } cases[] = {
      {"abcdefghijklmn.kvx", false, "abcdefghijklmn.kvx ", true},   // 18
      {"abcdefghijklmno.kvx", false, "abcdefghijklmno.kvx", true},  // 19
      {"abcdefghijklmnop.kvx", false, "abcdefghijklmnop.k~", false},
      {"abcdefghijkl", true, "abcdefghijkl <DIR> ", true},  // 12
      {"abcdefghijklm", true, "abcdefghijklm<DIR> ", true},  // 13
      {"abcdefghijklmn", true, "abcdefghijkl~<DIR> ", false},
  };
  for (const Case& c : cases) {
    DirEntry e{};
    std::snprintf(e.name, sizeof e.name, "%s", c.name);
    e.isDirectory = c.directory;
    bool exact = !c.exact;
    Text t = OpenEntryText(e, &exact);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.ch), t.len), c.row) << c.name;
    EXPECT_EQ(exact, c.exact) << c.name;
  }
}
