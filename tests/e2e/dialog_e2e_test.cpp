// The file-open dialog, the name entry and the save question in the real
// program: choosing files and directories, saving under a name, and the
// question's answers before "Neu", "Öffnen" and the exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/editor_screen.h"
#include "tests/harness/terminal_harness.h"

using harness::Key;
using harness::Terminal;
using namespace editor_e2e;

namespace {
std::string Row(const std::string& s) { return s + std::string(19 - s.size(), ' '); }
}  // namespace

TEST(DialogE2E, OpenListsEntersADirectoryAndLoadsFromThere) {
  Terminal t;
  t.WriteFile("ampel.kvx", "U  E      1\r\n");
  t.WriteFile("MOTOR.KVX", "U  E      2\r\n");
  t.WriteFile("notiz.txt", "x");
  std::filesystem::create_directory(t.PathOf("werk"));
  t.WriteFile("werk/Pumpe.Kvx", "=  A      3\r\nPE         \r\n");
  StartEditor(t);
  Screen editor = t.Snapshot();

  t.Press(Key::F3);
  ASSERT_TRUE(t.WaitForText(29, 5, Row("../"))) << t.Picture();
  // The scroll bar's thumb comes after the list: the whole dialog is there.
  ASSERT_TRUE(t.WaitForMatch(49, 9, {"■"}, {"r"}, {{'r', 64}})) << t.Picture();
  EXPECT_TRUE(t.Matches(29, 6, {Row("werk         <DIR>"), Row("ampel.kvx"), Row("MOTOR.KVX"),
                                Row("")}));
  // The highlight covers "../" only, white on red; the cursor is hidden.
  EXPECT_TRUE(t.Matches(29, 5, {"../ "}, {"hhhy"}, {{'h', 79}, {'y', 30}})) << t.Picture();
  EXPECT_FALSE(t.CursorState().visible);
  EXPECT_TRUE(t.Matches(27, 4, {"┌─[■]"}, {"wwwgw"}, {{'w', 31}, {'g', 26}})) << t.Picture();
  // Entry 1 of 4: 2.5 rounds to 3 (the thumb waited for above).

  t.Press(Key::Down);
  ASSERT_TRUE(t.WaitForMatch(29, 6, {"werk         <DIR>"}, {"hhhhhhhhhhhhhhhhhh"},
                             {{'h', 79}}))
      << t.Picture();
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitForText(29, 6, Row("Pumpe.Kvx"))) << t.Picture();
  EXPECT_TRUE(t.Matches(29, 5, {"../ "}, {"hhh?"}, {{'h', 79}}));
  t.Press(Key::Down);
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitForText(1, 2, "=  A      3")) << t.Picture();
  EXPECT_TRUE(t.WaitForText(35, 0, "Pumpe.Kvx"));  // shown as the list showed it
  for (int row = 4; row <= 20; ++row) EXPECT_EQ(t.At(40, row).attr, 113) << row;

  // "werk" stays the current directory: F2 writes there, under the name on disk.
  t.Type("x");
  t.Press(Key::F2);
  ASSERT_TRUE(t.WaitUntil([&] { return t.ReadFile("werk/Pumpe.Kvx").substr(0, 11) == "x=  A      "; }))
      << t.ReadFile("werk/Pumpe.Kvx");
  t.Alt('e');
  ASSERT_TRUE(t.WaitExit());
}

TEST(DialogE2E, OpenWithEscOrTheCloseBoxLoadsNothing) {
  Terminal t;
  t.WriteFile("ampel.kvx", "U  E      1\r\n");
  StartEditor(t);
  Screen editor = t.Snapshot();
  t.Press(Key::F3);
  ASSERT_TRUE(t.WaitForText(29, 6, Row("ampel.kvx")));
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();
  t.Alt('d');
  ASSERT_TRUE(t.WaitForText(3, 2, " Öffnen"));
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitForText(29, 6, Row("ampel.kvx")));
  t.Click(240, 32);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();
}

TEST(DialogE2E, SaveAsWritesMotorAndShowsIt) {
  Terminal t;
  StartEditor(t);
  t.Type("UE1");
  t.Press(Key::Enter);
  t.Type("PE");
  ASSERT_TRUE(t.WaitForText(1, 3, "PE"));
  t.Alt('d');
  ASSERT_TRUE(t.WaitForText(3, 2, " Öffnen"));
  t.Type("c");
  ASSERT_TRUE(t.WaitForText(31, 10, " Speichern unter ")) << t.Picture();
  EXPECT_TRUE(t.Matches(22, 11, {"  Name der Datei (max 8 stellen)"}, {std::string(32, 'k')},
                        {{'k', 112}}))
      << t.Picture();
  t.Type("mo?tor.x");
  ASSERT_TRUE(t.WaitForMatch(32, 12, {" >motorx  <"}, {"kkkkkkkk??k"}, {{'k', 112}})) << t.Picture();
  t.Press(Key::Backspace);
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitForText(35, 0, "MOTOR.KVX")) << t.Picture();
  EXPECT_EQ(t.ReadFile("MOTOR.KVX"), "UE1        \r\nPE         \r\n");
  EXPECT_EQ(t.At(1, 24).ch, ' ');
  t.Alt('e');
  ASSERT_TRUE(t.WaitExit());
}

TEST(DialogE2E, CtrlCWithChangesAsksAndExitReturnsToTheEditor) {
  Terminal t;
  StartEditor(t);
  t.Type("UE1");
  ASSERT_TRUE(t.WaitForText(1, 2, "UE1"));
  ASSERT_TRUE(t.WaitStable(100));
  Screen editor = t.Snapshot();
  t.Send("\x03");
  ASSERT_TRUE(t.WaitForText(28, 11, "    Datei speichern  ")) << t.Picture();
  EXPECT_TRUE(t.Matches(23, 13, {"   JA   "}, {"gggRgggg"}, {{'g', 46}, {'R', 36}})) << t.Picture();
  t.Type("e");
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();
  EXPECT_TRUE(t.Running());

  // JA on the unnamed program asks for the name and saves before ending.
  t.Alt('e');
  ASSERT_TRUE(t.WaitForText(28, 11, "    Datei speichern  ")) << t.Picture();
  t.Type("j");
  ASSERT_TRUE(t.WaitForText(31, 10, " Speichern unter ")) << t.Picture();
  t.Type("ende");
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ReadFile("ENDE.KVX"), "UE1        \r\n");
}

TEST(DialogE2E, NeuAndOeffnenAskFirst) {
  Terminal t;
  t.WriteFile("alt.kvx", "PE         \r\n");
  StartEditor(t);
  t.Type("UE1");
  ASSERT_TRUE(t.WaitForText(1, 2, "UE1"));
  ASSERT_TRUE(t.WaitStable(100));
  Screen editor = t.Snapshot();

  // EXIT after F3 keeps the program.
  t.Press(Key::F3);
  ASSERT_TRUE(t.WaitForText(28, 11, "    Datei speichern  ")) << t.Picture();
  t.Type("E");
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();

  // NEIN before "Öffnen" goes on to the list.
  t.Alt('d');
  ASSERT_TRUE(t.WaitForText(3, 2, " Öffnen"));
  t.Type("f");
  ASSERT_TRUE(t.WaitForText(28, 11, "    Datei speichern  "));
  t.Type("n");
  ASSERT_TRUE(t.WaitForText(29, 6, Row("alt.kvx"))) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();

  // JA before "Neu" with a name entry cancelled by Esc keeps everything.
  t.Alt('d');
  ASSERT_TRUE(t.WaitForText(3, 2, " Öffnen"));
  t.Type("n");
  ASSERT_TRUE(t.WaitForText(28, 11, "    Datei speichern  "));
  t.Type("j");
  ASSERT_TRUE(t.WaitForText(31, 10, " Speichern unter "));
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();

  // NEIN before "Neu" empties the program.
  t.Alt('d');
  ASSERT_TRUE(t.WaitForText(3, 2, " Öffnen"));
  t.Type("n");
  ASSERT_TRUE(t.WaitForText(28, 11, "    Datei speichern  "));
  t.Type("N");
  ASSERT_TRUE(t.WaitForText(1, 2, "           ")) << t.Picture();
  EXPECT_TRUE(t.WaitForText(35, 0, "NONAME.KVX"));
}

TEST(DialogE2E, AFailedSaveShowsErrorTwelveAndKeepsTheMark) {
  Terminal t;
  std::filesystem::create_directory(t.PathOf("MOTOR.KVX"));  // the name is taken
  StartEditor(t);
  t.Type("UE1");
  ASSERT_TRUE(t.WaitForText(1, 2, "UE1"));
  ASSERT_TRUE(t.WaitStable(100));
  Screen editor = t.Snapshot();
  t.Alt('d');
  ASSERT_TRUE(t.WaitForText(3, 2, " Öffnen"));
  t.Type("c");
  ASSERT_TRUE(t.WaitForText(31, 10, " Speichern unter "));
  t.Type("motor");
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitForTextAnywhere("Datei nicht gespeichert")) << t.Picture();
  t.Press(Key::Esc);
  // A save, even a failed one, gives the frame its first cell back.
  editor[23][2] = harness::ExpectedCell(205, 31);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();
  EXPECT_EQ(t.At(1, 24).ch, 15);
  EXPECT_TRUE(t.Matches(34, 0, {" NONAME.KVX"}));
  // The exit still asks.
  t.Alt('e');
  ASSERT_TRUE(t.WaitForText(28, 11, "    Datei speichern  ")) << t.Picture();
  t.Type("n");
  ASSERT_TRUE(t.WaitExit());
}
