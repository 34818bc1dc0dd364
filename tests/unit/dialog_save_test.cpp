// The name entry of "Speichern unter" and the save question's contents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_test_support.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "shell/save_dialogs.h"
#include "ui/input.h"
#include "ui/screen.h"

using namespace menutest;

namespace {
// Each test starts from a drawn desktop with a text where the box will appear, so a restore that
// missed cells there would show up as a difference.
class SaveAsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Watchdog();
    PlatStartHeadless();
    KbdReset();
    ScrDesktop();
    ScrWriteText(5, 12, 31, "under the box"_cp);
  }
  // Drops scripted keys a test left unread, so they cannot reach the next one.
  void TearDown() override { PlatScriptClear(); }
};

// An extended key has ch 0 and is told apart by its scan code alone.
struct Key {
  uint8_t ch;
  uint8_t scan;
};

std::string Str(const Text& t) { return std::string(reinterpret_cast<const char*>(t.ch), t.len); }

// Types the keys, then Enter.
Text Enter(const std::vector<Key>& keys) {
  // The whole entry, closing Enter included, is queued before the dialog starts, because the
  // dialog returns only once the entry has ended.
  for (const Key& k : keys) PlatScriptKey(k.ch, k.scan);
  PlatScriptKey(13, 0);
  return SaveAsDialog();
}

std::vector<Key> Typed(const std::string& s) {
  std::vector<Key> v;
  for (char c : s) v.push_back({static_cast<uint8_t>(c), 0});
  return v;
}
}  // namespace

TEST_F(SaveAsTest, NameRules) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    // An accepted name comes back padded with blanks to eight characters, so "motor" gives "motor
    // "; a bare "1" means cancelled.
    const char* result;
  } cases[] = {
      {"plain name", Typed("motor"), "motor   "},
      {"eight characters, the ninth ignored", Typed("abcdefghi"), "abcdefgh"},
      {"refused characters", Typed("a?b.c,d<e>f/g\\h"), "abcdefgh"},
      {"blanks inside kept", Typed("m t"), "m t     "},
      {"blanks only cancel", Typed("   "), "1"},
      {"nothing typed cancels", {}, "1"},
      {"backspace on empty does nothing", {{8, 0}, {8, 0}, {'x', 0}}, "x       "},
      {"backspace removes the last", {{'a', 0}, {'b', 0}, {8, 0}, {'c', 0}}, "ac      "},
      {"Ctrl-C ignored", {{'a', 0}, {3, 0}}, "a       "},
      // An extended key is read whole and ignored: neither its 0 nor its
      // scan code (72 for Up, "H"; 28 and 1 are those of Enter and Esc)
      // becomes a character or ends the entry.
      {"extended keys ignored", {{'a', 0}, {0, 72}, {0, 28}, {0, 1}, {0, 60}, {'b', 0}}, "ab      "},
      {"lower case kept", Typed("Motor"), "Motor   "},
  };
  for (const Case& c : cases) {
    // A case that ended early could leave keys queued, and the next case would then read them as
    // its own.
    PlatScriptClear();
    KbdReset();
    EXPECT_EQ(Str(Enter(c.keys)), c.result) << c.what;
  }
}

TEST_F(SaveAsTest, EscCancelsEvenAfterTyping) {
  for (char c : std::string("motor")) PlatScriptKey(static_cast<uint8_t>(c), 0);
  PlatScriptKey(27, 0);
  EXPECT_EQ(SaveAsDialog(), "1"_cp);
}

TEST_F(SaveAsTest, EveryCellComesBackAfterwards) {
  // A copy, not a reference: the dialog draws on the live page.
  VideoPage before = VideoPages[0];
  for (char c : std::string("motor")) PlatScriptKey(static_cast<uint8_t>(c), 0);
  PlatScriptKey(13, 0);
  EXPECT_EQ(Str(SaveAsDialog()), "motor   ");
  EXPECT_TRUE(SamePage0(before));
}

TEST_F(SaveAsTest, BoxWithReadableLabels) {
  VideoPage before = VideoPages[0];
  SaveAsDraw();
  // The double-line corners fix the box at rows 10..13, columns 21..56.
  EXPECT_EQ(Ch(10, 21), 201);
  EXPECT_EQ(Ch(13, 56), 188);
  EXPECT_EQ(Attr(10, 21), 127);
  EXPECT_EQ(RowText(10, 31, 47), " Speichern unter ");
  EXPECT_EQ(Attr(10, 31), 113);
  EXPECT_EQ(Attr(10, 47), 113);
  EXPECT_EQ(RowText(11, 22, 53), "  Name der Datei (max 8 stellen)");
  // The marks stand in columns 33 and 42, leaving 34..41 for the eight characters.
  EXPECT_EQ(RowText(12, 32, 42), " >        <");
  // Labels black on grey, the rest of the box grey on grey.
  for (int c = 22; c <= 53; ++c) EXPECT_EQ(Attr(11, c), 112) << c;
  EXPECT_EQ(Attr(12, 33), 112);
  EXPECT_EQ(Attr(12, 42), 112);
  // 119 is 7 * 16 + 7, grey on grey, so any character in these cells stays invisible.
  EXPECT_EQ(Attr(11, 54), 119);
  EXPECT_EQ(Attr(12, 30), 119);
  // Shadow: row 14, columns 23..58; columns 57..58 of rows 11..13.
  for (int c = 23; c <= 58; ++c) EXPECT_EQ(Attr(14, c), 8) << c;
  EXPECT_EQ(Attr(14, 22), before.attr[14][22]);
  for (int r = 11; r <= 13; ++r) {
    EXPECT_EQ(Attr(r, 57), 8);
    EXPECT_EQ(Attr(r, 58), 8);
    // The shadow changes only the attribute; the character beneath stays.
    EXPECT_EQ(Ch(r, 58), before.ch[r][58]);
  }
  // The shadow starts one row below the box's top edge, so this cell keeps its colour.
  EXPECT_EQ(Attr(10, 57), before.attr[10][57]);
}
