// Saving and loading in the real program where a file would be lost: the
// question before another file is replaced, the box of a load that cuts, and
// a save after the open dialog moved to another directory.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "tests/e2e/editor_screen.h"
#include "tests/harness/terminal_harness.h"

using harness::Key;
using harness::Terminal;
using namespace editor_e2e;

TEST(FileSafetyE2E, SaveAsAsksBeforeReplacingAnotherFile) {
  Terminal t;
  t.WriteFile("OTHER.KVX", "PE\r\n");
  StartEditor(t);
  t.Type("UE1");
  ASSERT_TRUE(t.WaitForText(1, 2, "UE1"));
  for (char answer : {'n', 'j'}) {
    SCOPED_TRACE(answer);
    t.Alt('d');
    ASSERT_TRUE(t.WaitForText(3, 2, " Öffnen"));
    t.Type("c");
    ASSERT_TRUE(t.WaitForText(31, 10, " Speichern unter ")) << t.Picture();
    t.Type("other");
    t.Press(Key::Enter);
    ASSERT_TRUE(t.WaitForText(28, 11, "   Datei ersetzen ?  ")) << t.Picture();
    EXPECT_TRUE(t.Matches(23, 13, {"   JA   "}, {"gggRgggg"}, {{'g', 46}, {'R', 36}})) << t.Picture();
    EXPECT_TRUE(t.Matches(35, 13, {"  NEIN  "}, {"ggRggggg"}, {{'g', 46}, {'R', 36}})) << t.Picture();
    EXPECT_EQ(t.ReadFile("OTHER.KVX"), "PE\r\n");
    t.Type(std::string(1, answer));
    if (answer == 'n') {
      // Back to the name entry, which Esc leaves without saving.
      ASSERT_TRUE(t.WaitForText(31, 10, " Speichern unter ")) << t.Picture();
      ASSERT_TRUE(t.WaitForText(32, 12, " >        <")) << t.Picture();
      t.Press(Key::Esc);
      ASSERT_TRUE(t.WaitUntil([&] { return t.TextAt(31, 10, 17) != " Speichern unter "; }));
      EXPECT_EQ(t.ReadFile("OTHER.KVX"), "PE\r\n");
      EXPECT_TRUE(t.WaitForText(35, 0, "NONAME.KVX"));
    } else {
      ASSERT_TRUE(t.WaitForText(35, 0, "OTHER.KVX")) << t.Picture();
      EXPECT_EQ(t.ReadFile("OTHER.KVX"), "UE1        \r\n");
    }
  }
  t.Alt('e');
  ASSERT_TRUE(t.WaitExit());
}

TEST(FileSafetyE2E, LoadThatCutsShowsTheBoxAndKeepsWhatFits) {
  Terminal t;
  t.WriteFile("lang.kvx", "U  E      1\nU  E      2 UND MEHR\nPE\n");
  StartEditor(t, {"lang"});
  ASSERT_TRUE(t.WaitForText(23, 12, " Datei gekürzt ")) << t.Picture();
  EXPECT_TRUE(t.WaitForText(23, 11, "Fehler  13             Linie:   2")) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 3, "U  E      2")) << t.Picture();
  EXPECT_TRUE(t.WaitForText(1, 2, "U  E      1"));
  EXPECT_TRUE(t.WaitForText(1, 4, "PE         "));
  EXPECT_TRUE(t.WaitForText(36, 0, "LANG.KVX"));
  t.Alt('e');
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ReadFile("lang.kvx"), "U  E      1\nU  E      2 UND MEHR\nPE\n");
}

// The program loaded from kurs/ is saved there after the dialog went back
// up to the directory above, where a file of the same name lies.
TEST(FileSafetyE2E, F2AfterTheDialogMovedSavesWhereTheProgramCameFrom) {
  Terminal t;
  std::filesystem::create_directory(t.PathOf("kurs"));
  t.WriteFile("kurs/AMPEL.KVX", "U E1\r\n");
  t.WriteFile("AMPEL.KVX", "ANDERES\r\n");
  StartEditor(t);
  t.Press(Key::F3);
  ASSERT_TRUE(t.WaitForText(29, 6, "kurs         <DIR>")) << t.Picture();
  t.Press(Key::Down);
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitForText(29, 6, "AMPEL.KVX")) << t.Picture();
  t.Press(Key::Down);
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitForText(1, 2, "U E1")) << t.Picture();
  t.Press(Key::F3);
  ASSERT_TRUE(t.WaitForText(29, 5, "../")) << t.Picture();
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitForText(29, 6, "kurs         <DIR>")) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitStable(100));
  t.Type("x");
  ASSERT_TRUE(t.WaitForText(1, 2, "xU E1"));
  t.Press(Key::F2);
  ASSERT_TRUE(t.WaitUntil([&] { return t.ReadFile("kurs/AMPEL.KVX") == "xU E1      \r\n"; }))
      << t.ReadFile("kurs/AMPEL.KVX") << t.Picture();
  EXPECT_EQ(t.ReadFile("AMPEL.KVX"), "ANDERES\r\n");
  EXPECT_TRUE(t.WaitUntil([&] { return t.At(1, 24).ch == ' '; }));
  t.Alt('e');
  ASSERT_TRUE(t.WaitExit());
}

// The rescue at a hang-up never fails silently: with every name beside the
// file taken, the work goes to ~/.kalvex and the normal screen says where;
// with no place at all, it says the work is lost and the exit code is 1.
TEST(FileSafetyE2E, RescueSaysWhereItWentOrThatItFailed) {
  struct Case {
    bool homeUsable;
    int exitCode;
    const char* says;
  } cases[] = {
      {true, 0, "das Programm ist gerettet in "},
      {false, 1, "das Programm konnte nicht gerettet werden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Terminal t;
    t.WriteFile("M.KVX", "PE         \r\n");
    t.WriteFile("M.KVX.save", "TAKEN\r\n");
    for (int k = 1; k < 1000; ++k) t.WriteFile("M.KVX.save." + std::to_string(k), "TAKEN\r\n");
    // HOME a file: no private place can be made there.
    t.WriteFile("nohome", "");
    harness::LaunchOptions o{.args = {"m"}};
    if (!c.homeUsable) o.env = {{"HOME", t.PathOf("nohome")}};
    t.Start("kalvex", o);
    ASSERT_TRUE(t.WaitForText(2, 23, "   1: 1")) << t.Picture();
    t.Type("X");
    ASSERT_TRUE(t.WaitForText(1, 2, "XPE")) << t.Picture();
    t.Signal(SIGHUP);
    ASSERT_TRUE(t.WaitExit());
    EXPECT_EQ(t.ExitCode(), c.exitCode);
    EXPECT_FALSE(t.AltScreen());
    EXPECT_NE(t.Find(c.says).first, -1) << t.Picture();
    if (c.homeUsable) {
      EXPECT_EQ(t.ReadFile(".kalvex/M.KVX.save"), "XPE        \r\n");
      // The line may wrap on the screen; the output holds it whole.
      EXPECT_NE(t.Output().find(t.PathOf(".kalvex/M.KVX.save") + "\r\n"), std::string::npos) << t.Picture();
    }
    EXPECT_EQ(t.ReadFile("M.KVX"), "PE         \r\n");
  }
}
