// kalvex as the classroom server starts it for a pupil: confined to the
// pupil's folder (the current directory), without a DOS shell, printing
// into a file. The pupil is named in the environment, as the server does.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/editor_screen.h"
#include "tests/harness/terminal_harness.h"

using harness::Key;
using harness::Terminal;
using namespace editor_e2e;
namespace fs = std::filesystem;

namespace {
// A folder beside the pupil's, which nothing of the session may reach.
struct Outside {
  Outside() {
    char tmpl[] = "/tmp/kx-outside-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  ~Outside() { fs::remove_all(dir); }
  std::string dir;
};

void StartPupil(Terminal& t, const std::string& pupil = "anna") {
  t.Start("kalvex", {.env = {{"KALVEX_CLASSROOM_PUPIL", pupil}}});
  ASSERT_TRUE(t.WaitForText(4, 0, "Datei"));
  ASSERT_TRUE(t.WaitStable(100));
}

// The open dialog's rows as text, trailing blanks cut.
std::vector<std::string> DialogRows(const Terminal& t) {
  std::vector<std::string> rows;
  for (int r = 5; r <= 18; ++r) {
    std::string s = t.TextAt(29, r, 19);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (!s.empty()) rows.push_back(s);
  }
  return rows;
}
}  // namespace

TEST(ClassroomE2E, AltSShowsTheLockedBoxAndEscGivesTheEditorBack) {
  Terminal t;
  StartPupil(t);
  Screen editor = t.Snapshot();
  t.Alt('s');
  ASSERT_TRUE(t.WaitForText(23, 12, "DOS-Shell im Klassenraum gesperrt")) << t.Picture();
  EXPECT_TRUE(t.WaitForTextAnywhere("Fehler  11"));
  // The box waits for Esc; Enter changes nothing.
  t.Press(Key::Enter);
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();
  // Still the editor, not a shell: a typed letter lands in line 1.
  t.Type("U");
  ASSERT_TRUE(t.WaitForText(1, 2, "U")) << t.Picture();
  EXPECT_TRUE(t.Running());
}

TEST(ClassroomE2E, TheOpenDialogListsNothingAboveTheFolderAndNoLinkOutOfIt) {
  Outside out;
  Terminal t;
  fs::create_directory(t.PathOf("kurs"));
  t.WriteFile("kurs/TEIL.KVX", "PE\r\n");
  t.WriteFile("EIGEN.KVX", "U  E      1\r\nPE\r\n");
  std::ofstream(out.dir + "/FREMD.KVX") << "U  E      9\r\nPE\r\n";
  fs::create_directory_symlink(out.dir, t.PathOf("raus"));
  fs::create_symlink(out.dir + "/FREMD.KVX", t.PathOf("FREMD.KVX"));
  fs::create_symlink("EIGEN.KVX", t.PathOf("LINK.KVX"));
  StartPupil(t);
  t.Press(Key::F3);
  ASSERT_TRUE(t.WaitForText(29, 5, "kurs         <DIR>")) << t.Picture();
  EXPECT_EQ(DialogRows(t), (std::vector<std::string>{"kurs         <DIR>", "EIGEN.KVX", "LINK.KVX"}))
      << t.Picture();
  // Into the subfolder there is a way back, but from the top none further up.
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitForText(29, 5, "../")) << t.Picture();
  EXPECT_EQ(DialogRows(t), (std::vector<std::string>{"../", "TEIL.KVX"}));
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitForText(29, 5, "kurs         <DIR>")) << t.Picture();
  t.Press(Key::Down);
  t.Press(Key::Down);
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1")) << t.Picture();
  t.Alt('e');
  ASSERT_TRUE(t.WaitExit());
}

// The name entry takes no separators, so a typed name stays in the
// current directory; what is left is a link there that leads out.
TEST(ClassroomE2E, ASaveNeverWritesThroughALinkOutOfTheFolder) {
  Outside out;
  Terminal t;
  std::ofstream(out.dir + "/FREMD.KVX") << "U  E      9\r\nPE\r\n";
  fs::create_symlink(out.dir + "/FREMD.KVX", t.PathOf("FREMD.KVX"));
  fs::create_symlink(out.dir + "/NEU.KVX", t.PathOf("NEU.KVX"));
  StartPupil(t);
  t.Type("UE1");
  ASSERT_TRUE(t.WaitForText(1, 2, "UE1"));
  for (const char* name : {"fremd", "neu"}) {
    SCOPED_TRACE(name);
    t.Alt('d');
    ASSERT_TRUE(t.WaitForText(3, 2, " Öffnen"));
    t.Type("c");
    ASSERT_TRUE(t.WaitForText(31, 10, " Speichern unter ")) << t.Picture();
    t.Type(name);
    t.Press(Key::Enter);
    ASSERT_TRUE(t.WaitForText(23, 12, " Datei nicht gespeichert ")) << t.Picture();
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitUntil([&] { return t.TextAt(23, 12, 25) != " Datei nicht gespeichert "; }));
  }
  std::ifstream in(out.dir + "/FREMD.KVX");
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "U  E      9\r\nPE\r\n");
  EXPECT_FALSE(fs::exists(out.dir + "/NEU.KVX"));
}

TEST(ClassroomE2E, DruckenWritesTheListingAsThePupilsTextFile) {
  Terminal t;
  t.WriteFile("motor.kvx", "U  E      1\r\n=  A      1\r\nPE\r\n");
  t.Start("kalvex", {.args = {"motor"}, .env = {{"KALVEX_CLASSROOM_PUPIL", "Anna_7"}}});
  ASSERT_TRUE(t.WaitForText(1, 4, "PE"));
  ASSERT_TRUE(t.WaitStable(100));
  Screen editor = t.Snapshot();
  t.Alt('d');
  ASSERT_TRUE(t.WaitForText(3, 2, " Öffnen"));
  t.Type("d");
  ASSERT_TRUE(t.WaitForText(35, 10, " Drucken ")) << t.Picture();
  t.Type("Motor");
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitUntil([&] { return t.FileExists("Anna_7.TXT"); })) << t.Picture();
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();
  std::string listing = t.ReadFile("Anna_7.TXT");
  EXPECT_EQ(listing.rfind(" Anlage : Motor", 0), 0u) << listing;
  EXPECT_NE(listing.find("   1 : U  E      1\r\n   2 : =  A      1\r\n   3 : PE         \r\n"), std::string::npos)
      << listing;
  EXPECT_FALSE(t.FileExists("Anna_7.TXT.part"));
  t.Alt('e');
  ASSERT_TRUE(t.WaitExit());
}

TEST(ClassroomE2E, AnUnusablePupilNameStartsNothing) {
  for (const char* name : {"", "../x", "a/b", "einvielzulangername123"}) {
    SCOPED_TRACE(name);
    Terminal t;
    t.Start("kalvex", {.env = {{"KALVEX_CLASSROOM_PUPIL", name}}});
    ASSERT_TRUE(t.WaitExit());
    EXPECT_EQ(t.ExitCode(), 2);
    EXPECT_FALSE(t.AltScreen());
  }
}
