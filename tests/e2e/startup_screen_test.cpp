// Kalvex started in a terminal: the editor screen cell for cell, the
// command-line file, Ctrl-C and the hang-up rescue.
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/terminal_harness.h"

using harness::Cell;
using harness::Key;
using harness::Terminal;

namespace {

// The editor screen as start-up draws it, with the given name in the field.
std::vector<std::vector<Cell>> EditorScreen(const std::string& field, int fieldCol) {
  // Cells are stored as s[row][col], while put takes the column first. Later puts overwrite
  // earlier ones, so the background comes first and frames and texts are laid over it.
  std::vector<std::vector<Cell>> s(25, std::vector<Cell>(80));
  auto put = [&](int col, int row, uint8_t ch, uint8_t attr) { s[row][col] = harness::ExpectedCell(ch, attr); };
  for (int c = 0; c < 80; ++c) {
    put(c, 0, 176, 119);
    put(c, 24, ' ', 112);
    for (int r = 1; r <= 23; ++r) put(c, r, 176, 113);
  }
  const std::string bar = "    Datei    Ausf\x81hren    Help                       DOS shell    ";
  for (int c = 0; c < 66; ++c) put(c, 0, static_cast<uint8_t>(bar[c]), 112);
  // The letters in the second colour are the Alt keys of the entries. Column 57 is the small s of
  // "DOS shell", which begins at column 53, because Alt-S opens it.
  for (int c : {4, 13, 26, 57}) put(c, 0, static_cast<uint8_t>(bar[c]), 116);
  for (int c = 34; c < 50; ++c) put(c, 0, ' ', 112);
  std::string f = field;
  // Pads a short name with blanks and cuts a long one, so the loop below always has 16 characters
  // to read.
  f.resize(16, ' ');
  for (int i = 0; i < 16; ++i) put(fieldCol + i, 0, static_cast<uint8_t>(f[i]), 112);
  // The program window covers columns 0 to 12 and rows 1 to 23. Its border uses attribute 31 and
  // its inside 30, which leaves 11 columns for text, the width of a line such as "U  E      1".
  // The first text cell is column 1, row 2.
  for (int r = 1; r <= 23; ++r)
    for (int c = 0; c <= 12; ++c) put(c, r, ' ', r == 1 || r == 23 || c == 0 || c == 12 ? 31 : 30);
  for (int c = 1; c < 12; ++c) {
    put(c, 1, 205, 31);
    put(c, 23, 205, 31);
  }
  for (int r = 2; r <= 22; ++r) {
    put(0, r, 186, 31);
    put(12, r, 186, 31);
  }
  put(0, 1, 201, 31);
  put(12, 1, 187, 31);
  put(0, 23, 200, 31);
  put(12, 23, 188, 31);
  // Line and column of the cursor, drawn over the bottom border in columns 2 to 8, so it has to
  // follow the border loops. After four typed characters it would read "   1: 5".
  const std::string fieldText = "   1: 1";
  for (int i = 0; i < 7; ++i) put(2 + i, 23, static_cast<uint8_t>(fieldText[i]), 31);
  // The blank between the brackets, column 1 of row 24, is where character 15 appears while there
  // are unsaved changes.
  const std::string title = "[ ] Kalvex  V 2.1";
  for (size_t i = 0; i < title.size(); ++i) put(static_cast<int>(i), 24, static_cast<uint8_t>(title[i]), 112);
  // The clock's digits change; only its colon and colours are fixed.
  put(75, 0, ':', 112);
  return s;
}

::testing::AssertionResult ScreenIs(const Terminal& t, const std::vector<std::vector<Cell>>& want) {
  auto got = t.Snapshot();
  for (int c : {73, 74, 76, 77}) {
    if (got[0][c].ch < '0' || got[0][c].ch > '9' || got[0][c].attr != 112)
      return ::testing::AssertionFailure() << "clock cell " << c << "\n" << t.Picture();
    // A clock digit that passed the check takes the expected value, so the full comparison below
    // cannot fail on the time of day. The colon in column 75 is not exempt and is compared like
    // other cells.
    got[0][c] = want[0][c];
  }
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      if (got[r][c].ch != want[r][c].ch || got[r][c].attr != want[r][c].attr)
        return ::testing::AssertionFailure() << "cell " << c << "," << r << ": got " << int(got[r][c].ch) << "/"
                                             << int(got[r][c].attr) << " want " << int(want[r][c].ch) << "/"
                                             << int(want[r][c].attr) << "\n"
                                             << t.Picture();
  return ::testing::AssertionSuccess();
}

// Must stay void, because the ASSERT macros return from the function they stand in.
void StartKalvex(Terminal& t, std::vector<std::string> args = {}) {
  t.Start("kalvex", {.args = std::move(args)});
  // The program draws from its own process, so the text may be there before the cursor is. Both
  // waits are needed before a test compares cells or types.
  ASSERT_TRUE(t.WaitForText(2, 23, "   1: 1"));
  ASSERT_TRUE(t.WaitUntil([&] { return t.CursorState().row == 2 && t.CursorState().col == 1; }));
}

TEST(StartupScreen, EmptyProgramCellForCell) {
  Terminal t;
  StartKalvex(t);
  EXPECT_TRUE(t.AltScreen());
  EXPECT_TRUE(ScreenIs(t, EditorScreen("NONAME.KVX", 35)));
  harness::Cursor cur = t.CursorState();
  EXPECT_TRUE(cur.visible);
  EXPECT_EQ(cur.row, 2);
  EXPECT_EQ(cur.col, 1);
}

TEST(StartupScreen, CommandLineNames) {
  // The name's start column depends on its length: names of 9 or 10 characters start at 35, the 7
  // characters of A.B.KVX at 36. An argument that matches no file gives NONAME.KVX and an empty
  // first line.
  struct {
    std::vector<std::string> args;
    const char* shown;
    int col;
    const char* line1;
  } cases[] = {
      {{"motor"}, "MOTOR.KVX", 35, "U  E      1"},
      {{"MoToR"}, "MOTOR.KVX", 35, "U  E      1"},
      {{"motor.txt"}, "MOTOR.TXT", 35, "O E2"},
      {{"a.b"}, "A.B.KVX", 36, "S A3"},
      {{"sub/pumpe"}, "PUMPE.KVX", 35, "R A4"},
      {{"fehlt"}, "NONAME.KVX", 35, "           "},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Terminal t;
    // All four files exist in each case, and each has a different first line, so line1 shows which
    // one was opened. The arguments differ from the file names in case, and motor.kvx and
    // MOTOR.TXT differ in extension too.
    t.WriteFile("motor.kvx", "U  E      1\r\n=  A      1\r\nPE         \r\n");
    t.WriteFile("MOTOR.TXT", "O E2\r\n");
    t.WriteFile("A.B.KVX", "S A3\r\n");
    std::filesystem::create_directories(t.PathOf("Sub"));
    t.WriteFile("Sub/Pumpe.Kvx", "R A4\r\n");
    StartKalvex(t, c.args);
    ASSERT_TRUE(t.WaitForText(1, 2, c.line1));
    // Compares the full 16 cells, so leftovers behind a short name would fail as well.
    EXPECT_EQ(t.TextAt(c.col, 0, 16), std::string(c.shown) + std::string(16 - std::strlen(c.shown), ' '));
    // Opening a file does not count as a change.
    EXPECT_EQ(t.TextAt(1, 24, 1), " ");
  }
}

TEST(StartupExit, AltEWithoutChangesGivesTheTerminalBack) {
  Terminal t;
  StartKalvex(t);
  t.Alt('e');
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 0);
  EXPECT_FALSE(t.AltScreen());
  EXPECT_TRUE(t.CursorState().visible);
  EXPECT_EQ(t.Mouse(), harness::MouseMode::Off);
}

TEST(StartupExit, CtrlCWithoutChangesEndsAtOnce) {
  Terminal t;
  StartKalvex(t);
  // Sends the byte that Ctrl-C produces at the keyboard. The exit code expected is 0, not the 128
  // + 2 customary for an end by SIGINT.
  t.Send("\x03");
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 0);
  EXPECT_FALSE(t.AltScreen());
}

TEST(StartupExit, CtrlCWithUnsavedChangesDoesNotEnd) {
  Terminal t;
  StartKalvex(t);
  t.Type("U E1");
  ASSERT_TRUE(t.WaitForText(1, 2, "U E1"));
  t.Send("\x03");
  // The save question decides; until the user answers, nothing ends and the
  // program is still there.
  EXPECT_FALSE(t.WaitExit(600));
  EXPECT_TRUE(t.Running());
  // Esc dismisses the question without choosing to end, so the program must outlast a second wait
  // too.
  t.Press(Key::Esc);
  EXPECT_FALSE(t.WaitExit(300));
  EXPECT_TRUE(t.Running());
}

// With unsaved changes Ctrl-C asks first; EXIT gives back the editor exactly
// as it was, and a later NEIN ends without writing anything.
TEST(StartupExit, CtrlCAsksAndExitGivesTheEditorBack) {
  Terminal t;
  t.WriteFile("motor.kvx", "PE         \r\n");
  StartKalvex(t, {"motor"});
  t.Type("U E1");
  // Four typed characters move the cursor from column 1 to 5. The snapshot below is taken only
  // when position field and cursor both show this, or it could hold a half-drawn screen.
  ASSERT_TRUE(t.WaitForText(2, 23, "   1: 5"));
  ASSERT_TRUE(t.WaitUntil([&] { return t.CursorState().row == 2 && t.CursorState().col == 5; }));
  auto before = t.Snapshot();
  t.Send("\x03");
  ASSERT_TRUE(t.WaitForTextAnywhere("Datei speichern"));
  t.Type("e");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Find("Datei speichern").first < 0; })) << t.Picture();
  // The box can be gone before the cursor is back in the text, so the second snapshot waits for
  // the cursor as well.
  ASSERT_TRUE(t.WaitUntil([&] {
    harness::Cursor cur = t.CursorState();
    return cur.visible && cur.row == 2 && cur.col == 5;
  }));
  auto after = t.Snapshot();
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      if (r == 0 && c >= 73 && c <= 77) continue;  // the clock may have moved on
      ASSERT_EQ(after[r][c].ch, before[r][c].ch) << c << "," << r << "\n" << t.Picture();
      ASSERT_EQ(after[r][c].attr, before[r][c].attr) << c << "," << r;
    }
  EXPECT_TRUE(t.Running());
  t.Send("\x03");
  ASSERT_TRUE(t.WaitForTextAnywhere("Datei speichern"));
  t.Type("n");
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 0);
  EXPECT_EQ(t.ReadFile("motor.kvx"), "PE         \r\n");
  EXPECT_FALSE(t.FileExists("motor.kvx.save"));
}

TEST(StartupExit, HangupWritesTheRecoveryFile) {
  struct {
    int sig;
    std::vector<std::string> args;
    const char* saveName;
  } cases[] = {{SIGHUP, {"motor"}, "motor.kvx.save"}, {SIGTERM, {}, "NONAME.KVX.save"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.saveName);
    Terminal t;
    t.WriteFile("motor.kvx", "PE         \r\n");
    StartKalvex(t, c.args);
    t.Press(Key::Home);
    t.Type("U E1");
    t.Press(Key::Enter);
    // Shows that the keys, Enter included, have been handled. A signal sent earlier could rescue a
    // program without the last of them.
    ASSERT_TRUE(t.WaitForText(2, 23, "   2: 1"));
    t.Signal(c.sig);
    ASSERT_TRUE(t.WaitExit());
    // Hang-up and termination end with 0 after the rescue, unlike signals such as SIGUSR1, which
    // give 128 plus their number.
    EXPECT_EQ(t.ExitCode(), 0);
    ASSERT_TRUE(t.FileExists(c.saveName));
    if (c.args.empty()) {
      // The cursor stood at the end of the text, so Enter only moved on to an empty second line,
      // which is not written. The line is padded to 11 characters.
      EXPECT_EQ(t.ReadFile(c.saveName), "U E1       \r\n");
      EXPECT_FALSE(t.FileExists("NONAME.KVX"));
    } else {
      // Here "PE" stood to the right of the cursor, so Enter moved the whole line down and left a
      // blank one above it. The rescue goes to the .save file and leaves the program's own file as
      // it was.
      EXPECT_EQ(t.ReadFile(c.saveName), "           \r\nU E1PE     \r\n");
      EXPECT_EQ(t.ReadFile("motor.kvx"), "PE         \r\n");
    }
  }
}

TEST(StartupExit, HangupWithoutChangesWritesNothing) {
  Terminal t;
  t.WriteFile("motor.kvx", "PE         \r\n");
  StartKalvex(t, {"motor"});
  t.Signal(SIGHUP);
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 0);
  EXPECT_FALSE(t.FileExists("motor.kvx.save"));
}

TEST(StartupSave, F2WritesTheNamedProgram) {
  Terminal t;
  t.WriteFile("motor.kvx", "U  E      1\r\n");
  StartKalvex(t, {"motor"});
  // Moves below the only line, so "PE" becomes a new second line, which the save pads to 11
  // characters.
  t.Press(Key::Down);
  t.Type("PE");
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(1, 24).ch == 15; }));
  t.Press(Key::F2);
  // The cleared marker is the sign that the save is done, so the file is read only after it.
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(1, 24).ch == ' '; }));
  EXPECT_EQ(t.ReadFile("motor.kvx"), "U  E      1\r\nPE         \r\n");
}
TEST(StartupSave, FailedF2ShowsErrorTwelveAndKeepsTheMarker) {
  Terminal t;
  std::filesystem::create_directories(t.PathOf("work"));
  t.WriteFile("work/motor.kvx", "PE         \r\n");
  StartKalvex(t, {"work/motor"});
  ASSERT_TRUE(t.WaitForText(1, 2, "PE"));
  t.Type("X");
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(1, 24).ch == 15; }));
  // The program's directory becomes a plain file: no save can reach it.
  std::filesystem::remove_all(t.PathOf("work"));
  t.WriteFile("work", "not a directory");
  t.Press(Key::F2);
  ASSERT_TRUE(t.WaitForText(31, 10, " Fehlermeldung "));
  ASSERT_TRUE(t.WaitForTextAnywhere("Datei nicht gespeichert"));
  EXPECT_TRUE(t.WaitForTextAnywhere("Fehler  12"));
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Find("Fehlermeldung").first < 0; }));
  // The failed save must not clear the marker, since the edit is still not on disk.
  EXPECT_EQ(t.At(1, 24).ch, 15);
  EXPECT_EQ(t.ReadFile("work"), "not a directory");
  // The program is still there to be saved elsewhere.
  EXPECT_TRUE(t.WaitForText(1, 2, "XPE"));
}
}  // namespace
