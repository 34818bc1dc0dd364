// Start-up, the command-line file, the clock, F2 and the ways out.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/globals.h"
#include "files/program_file.h"
#include "platform/clock.h"
#include "shell/commands.h"
#include "shell/recovery.h"
#include "tests/unit/store_test_support.h"
#include "ui/screen.h"

using namespace kxtest;

namespace {
std::string Str(const Text& t) { return std::string(reinterpret_cast<const char*>(t.ch), t.len); }

TEST(StartScreen, EditorScreenCellForCell) {
  PlatStartHeadless();
  PlatScriptTime({9, 5, 0, 0});
  SetCommandLineArg(nullptr);
  Startup();
  MainLoopPass();
  // Row 0: menu bar, file-name field, clock.
  std::string row0 = "    Datei    Ausf\x81hren    Help                       DOS shell    ";
  EXPECT_EQ(ScreenText(0, 0, 34), row0.substr(0, 34));
  EXPECT_EQ(ScreenText(0, 50, 16), row0.substr(50, 16));
  for (int c = 0; c < 66; ++c) {
    bool hot = c == 4 || c == 13 || c == 26 || c == 57;
    if (c >= 34 && c <= 49) continue;
    EXPECT_EQ(Attr(0, c), hot ? 116 : 112) << c;
  }
  EXPECT_EQ(ScreenText(0, 34, 16), " NONAME.KVX     ");
  for (int c = 34; c < 50; ++c) EXPECT_EQ(Attr(0, c), 112);
  EXPECT_EQ(ScreenText(0, 73, 5), "09:05");
  for (int c = 66; c < 80; ++c) {
    if (c >= 73 && c <= 77) {
      EXPECT_EQ(Attr(0, c), 112);
    } else {
      EXPECT_EQ(Ch(0, c), 176) << c;
      EXPECT_EQ(Attr(0, c), 119) << c;
    }
  }
  // Rows 1..23: desktop right of the editor box.
  for (int r = 1; r <= 23; ++r)
    for (int c = 13; c < 80; ++c) {
      ASSERT_EQ(Ch(r, c), 176) << r << "," << c;
      ASSERT_EQ(Attr(r, c), 113) << r << "," << c;
    }
  // The editor box: frame in 31, window blank in 30, the field on the frame.
  EXPECT_EQ(Ch(1, 0), 201);
  EXPECT_EQ(Ch(1, 12), 187);
  EXPECT_EQ(Ch(23, 0), 200);
  EXPECT_EQ(Ch(23, 12), 188);
  for (int c = 1; c < 12; ++c) EXPECT_EQ(Ch(1, c), 205);
  for (int r = 2; r <= 22; ++r) {
    EXPECT_EQ(Ch(r, 0), 186);
    EXPECT_EQ(Ch(r, 12), 186);
    EXPECT_EQ(Attr(r, 0), 31);
    for (int c = 1; c <= 11; ++c) {
      EXPECT_EQ(Ch(r, c), ' ');
      EXPECT_EQ(Attr(r, c), 30);
    }
  }
  EXPECT_EQ(ScreenText(23, 0, 13), "\xc8\xcd   1: 1\xcd\xcd\xcd\xbc");
  for (int c = 0; c <= 12; ++c) EXPECT_EQ(Attr(23, c), 31);
  // Row 24: "[ ]" over the title.
  std::string title = "[ ] Kalvex  V 2.1";
  title.resize(80, ' ');
  EXPECT_EQ(ScreenText(24, 0, 80), title);
  for (int c = 0; c < 80; ++c) EXPECT_EQ(Attr(24, c), 112);
  EXPECT_EQ(VideoPages[0].cursorRow, 2);
  EXPECT_EQ(VideoPages[0].cursorCol, 1);
  EXPECT_EQ(EditorState.Named, 0);
  EXPECT_EQ(Str(EditorState.FileName), "NONAME.KVX");
  EXPECT_EQ(LastLine, 1);
}

TEST(StartScreen, ClockRedrawsWhenTheMinuteChanges) {
  PlatStartHeadless();
  PlatScriptTime({23, 59, 0, 0});
  Startup();
  MainLoopPass();
  EXPECT_EQ(ScreenText(0, 73, 5), "23:59");
  PlatScriptTime({0, 0, 1, 0});
  MainLoopPass();
  EXPECT_EQ(ScreenText(0, 73, 5), "00:00");
}

// With nothing to do the editor sleeps until the clock's minute changes:
// from the time of day to the next full minute, never longer.
TEST(StartScreen, IdleWaitLastsUntilTheNextMinute) {
  struct Case {
    TimeOfDay now;
    int millis;
  };
  const Case cases[] = {
      {{9, 5, 0, 0}, 60000}, {{9, 5, 56, 50}, 3500}, {{9, 5, 59, 99}, 10}, {{23, 59, 30, 0}, 30000},
      // A leap second reads as the last one.
      {{9, 5, 60, 0}, 1000},
  };
  PlatStartHeadless();
  SetCommandLineArg(nullptr);
  Startup();
  for (const Case& c : cases) {
    PlatScriptTime(c.now);
    IdleUntilClockChanges();
    EXPECT_EQ(PlatScriptLastIdleWait(), c.millis) << +c.now.minute << ":" << +c.now.second << "." << +c.now.hundredths;
  }
}

TEST(StartScreen, ModifiedMarkerAppearsOnFirstChange) {
  StartEditor();
  MainLoopPass();
  EXPECT_EQ(Ch(24, 1), ' ');
  Type("U");
  RunKeys();
  EXPECT_EQ(Ch(24, 1), 15);
  EXPECT_EQ(Attr(24, 1), 112);
  EXPECT_EQ(EditorState.Modified, 1);
}

TEST(FileNameField, PlacedByLength) {
  struct {
    const char* name;
    int col;
  } cases[] = {{"A", 39}, {"AB", 39}, {"ABC", 38}, {"ABCDE", 37}, {"ABCDEFGH", 36},
               {"A.KVX.KVX", 35}, {"MOTOR.KVX1", 35}, {"ABCDEFGHIJK", 34}, {"ABCDEFGHIJKLMNOPQRST", 34}};
  for (auto& c : cases) {
    StartEditor();
    ShowFileName("            "_cp);
    Text t;
    for (const char* p = c.name; *p; ++p) t.Append(static_cast<uint8_t>(*p));
    ShowFileName(t);
    std::string want = c.name;
    want.resize(16, ' ');
    EXPECT_EQ(ScreenText(0, c.col, 16), want) << c.name;
    if (c.col > 34) {
      EXPECT_EQ(Ch(0, c.col - 1), ' ') << c.name;
    }
  }
}

class CommandLine : public TempDirTest {};

TEST_F(CommandLine, NameRules) {
  WriteFile("motor.kvx", "U E1\r\n=A1\r\nPE\r\n");
  WriteFile("MOTOR.TXT", "O E2\r\n");
  WriteFile("A.B.KVX", "S A3\r\n");
  WriteFile("Mixed.Kvx", "R A4\r\n");
  std::filesystem::create_directories("sub");
  WriteFile("sub/Pumpe.kvx", "L KT 10\r\n");
  struct {
    const char* arg;
    const char* fileName;
    const char* shown;
    uint8_t named;
    const char* line1;
    LineNumber last;
  } cases[] = {
      {"motor", "MOTOR.KVX", "MOTOR.KVX", 1, "U E1", 3},
      {"MOTOR", "MOTOR.KVX", "MOTOR.KVX", 1, "U E1", 3},
      {"motor.txt", "MOTOR.TXT", "MOTOR.TXT", 1, "O E2", 1},
      {"a.b", "A.B.KVX", "A.B.KVX", 1, "S A3", 1},
      {"mIXED", "MIXED.KVX", "MIXED.KVX", 1, "R A4", 1},
      {"sub/pumpe", "SUB/PUMPE.KVX", "PUMPE.KVX", 1, "L KT 10", 1},
      {"sub\\pumpe", "SUB\\PUMPE.KVX", "PUMPE.KVX", 1, "L KT 10", 1},
      {"missing", "NONAME.KVX", "NONAME.KVX", 0, "", 1},
      {"", "NONAME.KVX", "NONAME.KVX", 0, "", 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.arg);
    StartEditor(c.arg);
    MainLoopPass();
    EXPECT_EQ(Str(EditorState.FileName), c.fileName);
    EXPECT_EQ(EditorState.Named, c.named);
    EXPECT_EQ(EditorState.Modified, 0);
    EXPECT_EQ(Line(1), Padded(c.line1));
    EXPECT_EQ(LastLine, c.last);
    EXPECT_EQ(ScreenText(2, 1, 11), Padded(c.line1));
    std::string shown = c.shown;
    int col = shown.size() >= 11 ? 34 : 39 - static_cast<int>(shown.size() - 1) / 2;
    shown.resize(16, ' ');
    EXPECT_EQ(ScreenText(0, col, 16), shown);
  }
}

// An argument that is not valid UTF-8 (a name typed in another encoding, or
// cut in the middle of a character) must not shrink to a shorter name that
// happens to exist: the open attempt fails and the program starts unnamed.
TEST_F(CommandLine, BrokenUtf8NeverOpensAShorterName) {
  WriteFile("MOT.KVX", "PE\r\n");
  for (const char* arg : {"mot\xc3", "mot\xe2\x94", "mot\xf6"}) {
    SCOPED_TRACE(arg);
    StartEditor(arg);
    EXPECT_EQ(EditorState.Named, 0);
    EXPECT_EQ(Str(EditorState.FileName), "NONAME.KVX");
    EXPECT_EQ(Line(1), Padded(""));
  }
}

TEST_F(CommandLine, EmptyFileGivesLastLineZero) {
  WriteFile("EMPTY.KVX", "");
  StartEditor("empty");
  EXPECT_EQ(EditorState.Named, 1);
  EXPECT_EQ(LastLine, 0);
}

TEST_F(CommandLine, LoadOfAnUnreadableFileKeepsTheProgram) {
  WriteFile("motor.kvx", "U E1\r\n");
  StartEditor("motor");
  Type("X");
  RunKeys();
  ScrSave(SaveSlotBase);
  std::filesystem::create_directories("GONE.KVX");
  ASSERT_EQ(mkfifo("PIPE.KVX", 0600), 0);
  for (const Text& n : {"NOTHERE.KVX"_cp, "GONE.KVX"_cp, "PIPE.KVX"_cp, "0"_cp, Text{}}) {
    LoadSequence(n);
    EXPECT_EQ(Str(EditorState.FileName), "MOTOR.KVX");
    EXPECT_EQ(Line(1), Padded("XU E1"));
    EXPECT_EQ(EditorState.Modified, 1);
    EXPECT_EQ(LastLine, 1);
  }
}

// A load replaces the program and puts the cursor home, but the typing mode
// and the tracked line stay as the user left them.
TEST_F(CommandLine, LoadKeepsOverwriteAndTrackedLine) {
  WriteFile("A.KVX", "U E1\r\n=A1\r\n");
  StartEditor();
  Ext(82);  // Ins
  for (int i = 0; i < 30; ++i) Ext(80);
  RunKeys();
  ASSERT_EQ(EditorState.TrackedLine, 31);
  ScrSave(SaveSlotBase);
  LoadSequence("A.KVX"_cp);
  MainLoopPass();
  EXPECT_EQ(EditorState.Overwrite, 1);
  EXPECT_EQ(EditorState.TrackedLine, 31);
  EXPECT_EQ(EditorState.CurLine, 1);
  EXPECT_EQ(EditorState.TopLine, 1);
  EXPECT_EQ(LastLine, 2);
  EXPECT_EQ(VidGetCursorShape().start, 1);
  EXPECT_EQ(ScreenText(23, 2, 7), "   1: 1");
  EXPECT_EQ(ScreenText(2, 1, 11), Padded("U E1"));
}

// The screen a load brings back was saved before the cursor last moved (under
// the open menu); the field must show the loaded program's line 1, column 1.
TEST_F(CommandLine, FieldShowsLineOneAfterALoad) {
  WriteFile("A.KVX", "U E1\r\n");
  StartEditor();
  PlaceCursor(5, 3);
  MainLoopPass();
  Ext(32);   // Alt-D saves the screen with the field at 5:4
  Ext(132);  // Ctrl-PgUp under the menu
  RunKeys();
  ASSERT_EQ(ScreenText(23, 2, 7), "   1: 1");
  MenuOpen = 0;  // as the open command leaves it
  LoadSequence("A.KVX"_cp);
  MainLoopPass();
  EXPECT_EQ(ScreenText(23, 2, 7), "   1: 1");
  EXPECT_EQ(ScreenText(2, 1, 11), Padded("U E1"));
}

TEST_F(CommandLine, SaveLeavesAFileTheUserMayNotWrite) {
  WriteFile("RO.KVX", "OLD\r\n");
  chmod("RO.KVX", 0444);
  SetLine(1, "NEW");
  if (geteuid() != 0) {
    EXPECT_FALSE(SaveProgramFile("RO.KVX"_cp));
  } else {
    // Root may write every file: the save runs as an ordinary user in a
    // child, in a directory that user may write (so only the file's own
    // protection can stop the save).
    ASSERT_EQ(chmod(".", 0777), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
      _exit(SaveProgramFile("RO.KVX"_cp) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save went through, 2: no ordinary user";
  }
  EXPECT_EQ(ReadFile("RO.KVX"), "OLD\r\n");
}

TEST_F(CommandLine, DirectoryWithTheNameIsNoProgram) {
  std::filesystem::create_directories("PROG.KVX");
  StartEditor("prog");
  EXPECT_EQ(EditorState.Named, 0);
  EXPECT_EQ(Str(EditorState.FileName), "NONAME.KVX");
}

// A named pipe or a device under a program's name would block the open or
// the first read for good; only ordinary files are programs.
TEST_F(CommandLine, PipeWithTheNameIsNoProgram) {
  ASSERT_EQ(mkfifo("PIPE.KVX", 0600), 0);
  StartEditor("pipe");
  EXPECT_EQ(EditorState.Named, 0);
  EXPECT_EQ(Str(EditorState.FileName), "NONAME.KVX");
  EXPECT_EQ(LoadProgramFile("PIPE.KVX"_cp), 0);
}

TEST_F(CommandLine, NewProgramLoadsNonameWhenItExists) {
  WriteFile("NONAME.KVX", "PE\r\n");
  StartEditor();
  EXPECT_EQ(EditorState.Named, 0);
  EXPECT_EQ(Line(1), Padded(""));
  EXPECT_EQ(PortOn, 0);
  PortOn = 1;
  ResetSequence();  // "Neu": the argument is taken once, so NONAME.KVX is tried
  EXPECT_EQ(EditorState.Named, 1);
  EXPECT_EQ(Line(1), Padded("PE"));
  EXPECT_EQ(PortOn, 1);  // the port switch outlives "Neu"
  PortOn = 0;
}

TEST_F(CommandLine, F2SavesTheNamedProgram) {
  WriteFile("motor.kvx", "U E1\r\n");
  StartEditor("motor");
  PlaceCursor(2, 0);
  Type("PE");
  RunKeys();
  ASSERT_EQ(EditorState.Modified, 1);
  Ext(60);
  RunKeys();
  EXPECT_EQ(ReadFile("motor.kvx"), "U E1       \r\nPE         \r\n");
  EXPECT_EQ(EditorState.Modified, 0);
  EXPECT_EQ(Ch(24, 1), ' ');
  EXPECT_EQ(EntryCount(), 1);
}

TEST_F(CommandLine, FailedF2KeepsTheProgramModified) {
  WriteFile("motor.kvx", "U E1\r\n");
  StartEditor("motor");
  Type("X");
  RunKeys();
  // The file's directory disappears under the program.
  EditorState.FileName = "GONE/MOTOR.KVX"_cp;
  Ext(60);
  Key(27);  // closes the error box
  RunKeys();
  EXPECT_EQ(EditorState.Modified, 1);
  EXPECT_EQ(Ch(24, 1), 15);
  EXPECT_EQ(ReadFile("motor.kvx"), "U E1\r\n");
}

TEST_F(CommandLine, F2OnUnnamedProgramAsksForAName) {
  StartEditor();
  Type("X");
  RunKeys();
  // Esc leaves the name entry; a stand-in that asks nothing leaves it unread.
  Ext(60);
  Key(27);
  MainLoopPass();
  PlatScriptClear();
  MainLoopPass();
  EXPECT_EQ(EditorState.Named, 0);
  EXPECT_EQ(EditorState.Modified, 1);
}

TEST_F(CommandLine, RecoveryFileBesideTheProgram) {
  WriteFile("motor.kvx", "U E1\r\n");
  StartEditor("motor");
  EXPECT_TRUE(WriteRecoveryFile());  // nothing changed: nothing written
  EXPECT_EQ(EntryCount(), 1);
  Type("X");
  RunKeys();
  EXPECT_TRUE(WriteRecoveryFile());
  EXPECT_EQ(ReadFile("motor.kvx"), "U E1\r\n");
  EXPECT_EQ(ReadFile("motor.kvx.save"), "XU E1      \r\n");
}

TEST_F(CommandLine, RecoveryFileOfTheUnnamedProgram) {
  StartEditor();
  Type("PE");
  RunKeys();
  EXPECT_TRUE(WriteRecoveryFile());
  EXPECT_EQ(ReadFile("NONAME.KVX.save"), "PE         \r\n");
  EXPECT_FALSE(std::filesystem::exists("NONAME.KVX"));
}

using ExitDeathTest = CommandLine;

TEST_F(ExitDeathTest, AltEWithoutChangesEnds) {
  EXPECT_EXIT(
      {
        StartEditor();
        Ext(18);
        RunKeys();
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ExitDeathTest, BreakWithoutChangesEndsAtTheNextPass) {
  EXPECT_EXIT(
      {
        StartEditor();
        BreakRequest = 1;
        MainLoopPass();
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ExitPathTest, UnsavedChangesKeepTheProgramRunning) {
  StartEditor();
  Type("U E1");
  RunKeys();
  // EXIT answers the save question; a stand-in that asks nothing leaves the
  // key unread.
  BreakRequest = 1;
  Key('e');
  MainLoopPass();
  PlatScriptClear();
  EXPECT_EQ(BreakRequest, 0);
  Ext(18);
  Key('e');
  MainLoopPass();
  PlatScriptClear();
  MainLoopPass();
  EXPECT_EQ(Line(1), Padded("U E1"));
  EXPECT_EQ(EditorState.Modified, 1);
}

TEST(ExitPathTest, StartKeepsTheScreenAndCursorForTheExit) {
  PlatStartHeadless();
  VidSetCursor(0, 7, 9);
  ScrPutCellAt(3, 4, 'D', 7, 0, 1);
  VidSetCursor(0, 7, 9);
  EXPECT_EXIT(
      {
        Startup();
        Ext(18);
        RunKeys();
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
  // What the exit gives back: the cursor and the screen found at start.
  Startup();
  ASSERT_EQ(StartCursor.row, 7);
  ASSERT_EQ(StartCursor.col, 9);
  EXPECT_EQ(VideoPages[SaveSlotDos].ch[4][3], 'D');
}
}  // namespace
