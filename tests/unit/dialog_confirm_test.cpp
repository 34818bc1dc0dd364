// The save question and the saves behind it, on real files: every answer,
// the unnamed program's name entry, and a save that fails in each path.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/store.h"
#include "lang/checker.h"
#include "menu_test_support.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "shell/commands.h"
#include "shell/file_menu.h"
#include "shell/main_program.h"
#include "shell/save_dialogs.h"
#include "ui/input.h"
#include "ui/screen.h"

using namespace menutest;

namespace {
// Input is scripted: a test queues every key first and then makes one call that runs the whole
// dialog to its end, so a key queued after the call would come too late. Each test starts from the
// same two-line program, unnamed unless the test names it.
class ConfirmSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Watchdog();
    ParamDone = 1;
    ResetSequence();
    StoreLine(1) = ProgramLine::From("UE1"_cp);
    StoreLine(2) = ProgramLine::From("=A1"_cp);
    // Marks the program as changed, so that the save question comes up. Tests that want a command
    // to go straight on set this back to 0 and queue no answer.
    EditorState.Modified = 1;
  }
  // Drops keys a failed test left unread, so that they cannot answer a dialog of the next one.
  void TearDown() override { PlatScriptClear(); }

  // Sends characters with scan code 0, so "\r" arrives as Enter (13) and "\x1b" as Esc (27). Keys
  // without a character, such as Down, need PlatScriptKey with their scan code.
  static void Type(const std::string& s) {
    for (char c : s) PlatScriptKey(static_cast<uint8_t>(c), 0);
  }
  // Opened in binary so that "\r\n" reaches the comparison unchanged. A file that cannot be opened
  // gives an empty string, which never equals Program.
  static std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Both column bounds count: 34 to 49 is 16 cells, so expected texts carry their padding blanks.
  static std::string Shown() { return RowText(0, 34, 49); }
  static const std::string Program;
};
// On disk each line is filled with blanks to 11 characters and ends in CR LF.
const std::string ConfirmSaveTest::Program = "UE1        \r\n=A1        \r\n";
}  // namespace

TEST_F(ConfirmSaveTest, NeinProceedsWithoutWriting) {
  TempCwd d;
  PlatScriptKey('n', 0);
  // True means that the calling command may go on, not that something was saved.
  EXPECT_TRUE(ConfirmSave());
  EXPECT_TRUE(std::filesystem::is_empty(d.Dir()));
}

TEST_F(ConfirmSaveTest, ExitCancelsAndTheScreenComesBack) {
  TempCwd d;
  VideoPage before = VideoPages[0];
  PlatScriptKey('E', 0);
  EXPECT_FALSE(ConfirmSave());
  EXPECT_EQ(EditorState.Modified, 1);
  EXPECT_TRUE(SamePage0(before));
}

TEST_F(ConfirmSaveTest, JaWritesTheNamedProgram) {
  TempCwd d;
  EditorState.Named = 1;
  EditorState.FileName = "AMPEL.KVX"_cp;
  PlatScriptKey('j', 0);
  EXPECT_TRUE(ConfirmSave());
  EXPECT_EQ(Slurp(d.Dir() / "AMPEL.KVX"), Program);
}

TEST_F(ConfirmSaveTest, JaOnAnUnnamedProgramAsksForTheName) {
  TempCwd d;
  PlatScriptKey('J', 0);
  // The first key answers the question; these go to the name entry, which turns "motor" into
  // MOTOR.KVX.
  Type("motor\r");
  EXPECT_TRUE(ConfirmSave());
  EXPECT_EQ(Slurp(d.Dir() / "MOTOR.KVX"), Program);
  EXPECT_EQ(EditorState.Named, 1);
  EXPECT_EQ(EditorState.FileName, "MOTOR.KVX"_cp);
  EXPECT_EQ(Shown(), " MOTOR.KVX      ");
}

TEST_F(ConfirmSaveTest, EscInTheNameEntryCancelsTheWholeCommand) {
  TempCwd d;
  PlatScriptKey('j', 0);
  Type("motor\x1b");
  EXPECT_FALSE(ConfirmSave());
  EXPECT_EQ(EditorState.Named, 0);
  EXPECT_EQ(EditorState.FileName, "NONAME.KVX"_cp);
  EXPECT_TRUE(std::filesystem::is_empty(d.Dir()));
}

TEST_F(ConfirmSaveTest, FailedSaveOfANamedProgramShowsErrorTwelveAndCancels) {
  TempCwd d;
  EditorState.Named = 1;
  EditorState.FileName = "FEHLT/AMPEL.KVX"_cp;  // a directory that does not exist
  VideoPage before = VideoPages[0];
  PlatScriptKey('j', 0);
  PlatScriptKey(13, 0);  // closes the error box
  EXPECT_FALSE(ConfirmSave());
  EXPECT_EQ(CheckError, 1);
  // Still marked as changed, so the unsaved work is asked about again.
  EXPECT_EQ(EditorState.Modified, 1);
  EXPECT_TRUE(SamePage0(before));
}

TEST_F(ConfirmSaveTest, FailedSaveOfAnUnnamedProgramCancelsAndKeepsItUnnamed) {
  TempCwd d;
  d.Subdir("MOTOR.KVX");  // the name is taken by a directory
  PlatScriptKey('j', 0);
  Type("motor\r");
  PlatScriptKey(27, 0);  // closes the error box
  EXPECT_FALSE(ConfirmSave());
  EXPECT_EQ(CheckError, 1);
  EXPECT_EQ(EditorState.Named, 0);
  EXPECT_EQ(EditorState.FileName, "NONAME.KVX"_cp);
  // No key left over shows that the error box did open and took the Esc.
  EXPECT_EQ(PlatScriptPendingKeys(), 0);
}

TEST_F(ConfirmSaveTest, SaveAsWritesMotorAndShowsIt) {
  TempCwd d;
  OpenFileMenu();
  // Queued before FileMenuKey, because that call runs the name entry before it returns.
  Type("motor\r");
  FileMenuKey('c');
  EXPECT_EQ(MenuItem, 4);
  EXPECT_EQ(MenuOpen, 0);
  EXPECT_EQ(Slurp(d.Dir() / "MOTOR.KVX"), Program);
  EXPECT_EQ(EditorState.FileName, "MOTOR.KVX"_cp);
  EXPECT_EQ(EditorState.Named, 1);
  EXPECT_EQ(EditorState.Modified, 0);
  EXPECT_EQ(Ch(24, 1), ' ');
  EXPECT_EQ(Shown(), " MOTOR.KVX      ");
}

TEST_F(ConfirmSaveTest, SaveAsCancelledChangesNothingAndF2StillWritesTheOldFile) {
  TempCwd d;
  EditorState.Named = 1;
  EditorState.FileName = "ALT.KVX"_cp;
  OpenFileMenu();
  Type("neu\x1b");
  FileMenuKey('C');
  EXPECT_EQ(EditorState.FileName, "ALT.KVX"_cp);
  EXPECT_EQ(EditorState.Modified, 1);
  // Saving afterwards shows which name really counts: the abandoned "neu" must not have become the
  // target.
  ItemSave();
  EXPECT_EQ(Slurp(d.Dir() / "ALT.KVX"), Program);
  EXPECT_FALSE(std::filesystem::exists(d.Dir() / "NEU.KVX"));
}

TEST_F(ConfirmSaveTest, FailedSaveAsKeepsTheOldNameAndTheModifiedMark) {
  TempCwd d;
  d.Subdir("MOTOR.KVX");
  EditorState.Named = 1;
  EditorState.FileName = "ALT.KVX"_cp;
  // Blanks go first so that no rest of a longer name can stand beside ALT.KVX.
  ShowFileName("            "_cp);
  ShowFileName(EditorState.FileName);
  // Draws the mark by hand, since setting Modified alone puts nothing on the screen. Without it
  // the check for character 15 below could not tell a kept mark from one never drawn.
  ScrPutCellAt(1, 24, 15, 112, 0, 1);
  OpenFileMenu();
  Type("motor\r");
  PlatScriptKey(13, 0);  // closes the error box
  FileMenuKey('c');
  EXPECT_EQ(CheckError, 1);
  EXPECT_EQ(EditorState.FileName, "ALT.KVX"_cp);
  EXPECT_EQ(EditorState.Modified, 1);
  EXPECT_EQ(Ch(24, 1), 15);
  EXPECT_EQ(Shown(), "  ALT.KVX       ");
  EXPECT_EQ(PlatScriptPendingKeys(), 0);
}

TEST_F(ConfirmSaveTest, NeuAndOeffnenWithExitKeepTheProgram) {
  TempCwd d;
  d.File("ANDERS.KVX", "PE         \r\n");
  // The second pass reuses the state of the first, which works only because EXIT leaves program,
  // name and Modified as they were.
  for (uint8_t letter : {uint8_t{'n'}, uint8_t{'f'}}) {
    OpenFileMenu();
    PlatScriptKey('e', 0);
    FileMenuKey(letter);
    EXPECT_EQ(MenuOpen, 0);
    EXPECT_EQ(StoreLine(1), ProgramLine::From("UE1"_cp)) << letter;
    EXPECT_EQ(EditorState.Modified, 1);
    EXPECT_EQ(PlatScriptPendingKeys(), 0);
    EXPECT_EQ(Attr(3, 20), 113) << "menu gone";
  }
}

TEST_F(ConfirmSaveTest, NeuWithNeinClearsTheProgram) {
  TempCwd d;
  OpenFileMenu();
  // The lower-case n answers the save question; the N passed to FileMenuKey picks the menu item.
  PlatScriptKey('n', 0);
  FileMenuKey('N');
  EXPECT_EQ(StoreLine(1), ProgramLine::From(""_cp));
  EXPECT_EQ(EditorState.Modified, 0);
  EXPECT_EQ(MenuOpen, 0);
}

TEST_F(ConfirmSaveTest, OeffnenLoadsTheChosenFile) {
  TempCwd d;
  d.File("ANDERS.KVX", "PE         \r\n");
  // With no change to save there is no question, so the first scripted key goes to the file list.
  EditorState.Modified = 0;
  OpenFileMenu();
  PlatScriptKey(0, 80);  // past ".."
  PlatScriptKey(13, 0);
  FileMenuKey('F');
  EXPECT_EQ(MenuItem, 1);
  EXPECT_EQ(StoreLine(1), ProgramLine::From("PE"_cp));
  EXPECT_EQ(EditorState.FileName, "ANDERS.KVX"_cp);
  EXPECT_EQ(EditorState.Named, 1);
  EXPECT_EQ(Shown(), " ANDERS.KVX     ");
  EXPECT_EQ(Attr(10, 30), 113) << "dialog gone";
}

TEST_F(ConfirmSaveTest, OeffnenLeftWithEscGivesTheEditorBack) {
  TempCwd d;
  EditorState.Modified = 0;
  // Taken before the menu opens, so the comparison at the end covers the menu as well as the file
  // list.
  VideoPage before = VideoPages[0];
  OpenFileMenu();
  PlatScriptKey(27, 0);
  FileMenuKey(13);  // Enter on item 1
  EXPECT_TRUE(SamePage0(before));
  EXPECT_EQ(StoreLine(1), ProgramLine::From("UE1"_cp));
}

TEST_F(ConfirmSaveTest, OeffnenAfterACancelledF3StillTakesTheMenuAway) {
  // F3 with the menu closed skips the restore of slot 1; when the question is
  // then answered EXIT, a later "Öffnen" from the menu must remove the menu.
  TempCwd d;
  ScrSave(SaveSlotBase);
  VideoPage editor = VideoPages[0];
  // Together with the saved screen this sets up F3 with the menu closed. The cancelled ItemOpen
  // has to use the flag up; if it stayed at 1, the later command would skip its restore too and
  // leave the menu standing.
  SkipRestore = 1;
  PlatScriptKey('e', 0);
  ItemOpen();
  EXPECT_TRUE(SamePage0(editor));
  OpenFileMenu();
  PlatScriptKey('n', 0);
  PlatScriptKey(27, 0);  // leaves the list
  FileMenuKey('f');
  EXPECT_TRUE(SamePage0(editor));
  EXPECT_EQ(PlatScriptPendingKeys(), 0);
}

// The question, the name entry and the file list keep the clock running on
// top of the editor; the screen they give back shows the minute they started
// in, so the next pass of the main loop must draw the clock again.
TEST_F(ConfirmSaveTest, TheClockIsRightAgainAfterEachDialog) {
  // One command with the state and raw key codes that lead it to a cancelled dialog.
  struct Case {
    const char* what;
    uint8_t modified;
    std::vector<uint8_t> keys;
    bool (*command)();
  } cases[] = {
      {"Neu answered EXIT", 1, {'e'}, ItemNew},
      {"Speichern unter left with Esc", 1, {27}, ItemSaveAs},
      {"F2 on the unnamed program, Esc in the name entry", 1, {27}, ItemSave},
      {"Öffnen left with Esc", 0, {27}, ItemOpen},
      {"Öffnen: JA, then Esc in the name entry", 1, {'j', 27}, ItemOpen},
  };
  for (const Case& c : cases) {
    TempCwd d;
    EditorState.Modified = c.modified;
    PlatScriptTime({9, 59, 0, 0});
    // No minute equals 999, so UpdateClock must draw. The screen saved next therefore holds 09:59.
    ShownMinute = 999;
    UpdateClock();
    ScrSave(SaveSlotBase);
    ASSERT_EQ(RowText(0, 73, 77), "09:59");
    // The minute changes before the command runs: its dialog may draw 10:00, but the screen it
    // restores says 09:59. If ShownMinute still held the new minute, the UpdateClock after the
    // command would see nothing to do and 09:59 would stay.
    PlatScriptTime({10, 0, 0, 0});
    for (uint8_t k : c.keys) PlatScriptKey(k, 0);
    c.command();
    EXPECT_EQ(PlatScriptPendingKeys(), 0) << c.what;
    UpdateClock();
    EXPECT_EQ(RowText(0, 73, 77), "10:00") << c.what;
  }
}
