// The program file format: what the reader accepts, what the writer writes,
// and that a failed save never costs the previous file.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "files/program_file.h"
#include "platform/dos_path.h"
#include "tests/unit/store_test_support.h"
#include "ui/screen.h"

using namespace kxtest;

namespace {
// The cast keeps CP437 bytes above 127, such as \x84, as they are where char is signed.
Text Name(const char* s) {
  Text t;
  for (; *s; ++s) t.Append(static_cast<uint8_t>(*s));
  return t;
}

// The tests use bare file names, also for chmod and stat, so the temporary directory has to be the
// working directory.
class ProgramFileTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    PlatStartHeadless();
    ClearStore();
  }
  // Clears the store before reading, because the reader leaves lines beyond the end of the file
  // untouched and a previous case would show through.
  static LineNumber Load(const std::string& bytes) {
    WriteFile("IN.KVX", bytes);
    ClearStore();
    return LoadProgramFile(Name("IN.KVX"));
  }
};

TEST_F(ProgramFileTest, ReaderRules) {
  struct {
    const char* name;
    std::string bytes;
    LineNumber count;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty file", "", 0, {}},
      {"one line", "U E1\r\n", 1, {"U E1"}},
      {"missing last CR LF", "U E1\r\n=A1", 2, {"U E1", "=A1"}},
      {"CR alone ends a line", "A\rB\r", 2, {"A", "B"}},
      {"LF alone ends a line", "AB\nCD\nEF\n", 3, {"AB", "CD", "EF"}},
      {"line ends mixed", "A\r\nB\nC\rD", 4, {"A", "B", "C", "D"}},
      {"LF CR is two ends", "A\n\rB", 3, {"A", "", "B"}},
      {"long line keeps 11", "ABCDEFGHIJKLMNOPQRST\r\nX\r\n", 2, {"ABCDEFGHIJK", "X"}},
      {"short line padded", "PE\r\n", 1, {"PE"}},
      {"Ctrl-Z ends the file", "A\r\nB\r\n\x1a" "C\r\n", 2, {"A", "B"}},
      {"Ctrl-Z inside a line", "A\r\nB\x1a" "C\r\nD\r\n", 2, {"A", "B"}},
      {"blank lines count", "\r\n\r\nX\r\n", 3, {"", "", "X"}},
      {"tab and case stay", "\tue1\r\n", 1, {"\tue1"}},
      {"CP437 bytes stay", "\x84\x94\x81\xe1\r\n", 1, {"\x84\x94\x81\xe1"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.bytes), c.count);
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(Line(static_cast<LineNumber>(i + 1)), Padded(c.lines[i]));
    // The line after the last must be blank: nothing behind a Ctrl-Z or past column 11 may spill
    // into it.
    EXPECT_EQ(Line(c.count + 1), Padded(""));
  }
}

TEST_F(ProgramFileTest, VeryLongLineIsSkippedToItsEnd) {
  std::string bytes(100000, 'Q');
  bytes += "\r\nNEXT\r\n";
  EXPECT_EQ(Load(bytes), 2);
  EXPECT_EQ(Line(1), Padded("QQQQQQQQQQQ"));
  EXPECT_EQ(Line(2), Padded("NEXT"));
}

TEST_F(ProgramFileTest, AtMost4000LinesAreRead) {
  std::string bytes;
  for (int i = 1; i <= 4001; ++i) bytes += std::to_string(i) + "\r\n";
  EXPECT_EQ(Load(bytes), 4000);
  EXPECT_EQ(Line(4000), Padded("4000"));
  EXPECT_EQ(Line(SpareLine), Padded(""));
}

// Calls the reader directly, since Load would clear the store. A caller that wants no old lines
// has to clear them itself.
TEST_F(ProgramFileTest, LoadLeavesLinesAfterTheFileAlone) {
  WriteFile("IN.KVX", "A\r\n");
  SetLine(2, "KEEP");
  EXPECT_EQ(LoadProgramFile(Name("IN.KVX")), 1);
  EXPECT_EQ(Line(2), Padded("KEEP"));
}

// The result 0 is the same as for an empty file, and the store is not touched.
TEST_F(ProgramFileTest, MissingFileGivesZero) {
  SetLine(1, "KEEP");
  EXPECT_EQ(LoadProgramFile(Name("NOTHERE.KVX")), 0);
  EXPECT_EQ(Line(1), Padded("KEEP"));
}

TEST_F(ProgramFileTest, WriterFormat) {
  EXPECT_TRUE(SaveProgramFile(Name("OUT.KVX")));
  // An empty store still gives one blank line, 11 blanks and CR LF.
  EXPECT_EQ(ReadFile("OUT.KVX"), std::string(11, ' ') + "\r\n");
  SetLine(7, "PE");
  EXPECT_TRUE(SaveProgramFile(Name("OUT.KVX")));
  std::string want;
  for (int i = 0; i < 6; ++i) want += std::string(11, ' ') + "\r\n";
  want += "PE         \r\n";
  EXPECT_EQ(ReadFile("OUT.KVX"), want);
}

TEST_F(ProgramFileTest, RoundTripIsByteExact) {
  std::string bytes;
  for (int i = 1; i <= 4000; ++i) {
    std::string l = i % 7 == 0 ? "" : "L" + std::to_string(i) + "\x84\t";
    l.resize(11, i % 3 == 0 ? 'z' : ' ');
    bytes += l + "\r\n";
  }
  EXPECT_EQ(Load(bytes), 4000);
  EXPECT_TRUE(SaveProgramFile(Name("OUT.KVX")));
  EXPECT_EQ(ReadFile("OUT.KVX"), bytes);
}

TEST_F(ProgramFileTest, SaveRestoresFrameCellAndCursor) {
  ScrSetCursor(0, 5, 7);
  // Damages one cell of the frame, which the save has to repaint as a double line. The cursor is
  // set again afterwards, so it stands at 5, 7 when the save begins.
  ScrPutCellAt(2, 23, ' ', 31, 0, 1);
  ScrSetCursor(0, 5, 7);
  EXPECT_TRUE(SaveProgramFile(Name("OUT.KVX")));
  EXPECT_EQ(Ch(23, 2), 205);
  EXPECT_EQ(Attr(23, 2), 31);
  EXPECT_EQ(VideoPages[0].cursorRow, 5);
  EXPECT_EQ(VideoPages[0].cursorCol, 7);
}

// The first path uses a regular file as a directory, the second a directory that does not exist.
// The count of 1 shows that neither try created anything.
TEST_F(ProgramFileTest, SaveIntoMissingDirectoryFails) {
  WriteFile("plain", "x");
  EXPECT_FALSE(SaveProgramFile(Name("plain/OUT.KVX")));
  EXPECT_FALSE(SaveProgramFile(Name("nodir/OUT.KVX")));
  EXPECT_EQ(EntryCount(), 1);
}

TEST_F(ProgramFileTest, FailedWriteLeavesTheOldFileIntact) {
  WriteFile("OLD.KVX", "OLD PROGRAM\r\n");
  chmod("OLD.KVX", 0640);
  // Fills the store to 4000 lines of 13 bytes, 52000 in all, far above the limit of 1000 set
  // below.
  for (LineNumber n = 1; n <= MaxLines; ++n) SetLine(n, "NEW CONTENT");
  // A file-size limit makes the writes fail part-way, whoever runs the test.
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  // Only the soft limit is lowered, so the test can raise it again without privileges.
  small.rlim_cur = 1000;
  // By default SIGXFSZ would kill the test. Ignored, it lets the write return an error, which the
  // save must report.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  bool ok = SaveProgramFile(Name("OLD.KVX"));
  // Restored before the checks, so that a failed one cannot leave the limit in force for later
  // tests.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadFile("OLD.KVX"), "OLD PROGRAM\r\n");
  EXPECT_EQ(EntryCount(), 1);  // no temporary file left behind
  // The next save that can write replaces it and keeps its permissions.
  EXPECT_TRUE(SaveProgramFile(Name("OLD.KVX")));
  EXPECT_EQ(ReadFile("OLD.KVX").size(), 4000u * 13u);
  struct stat st;
  ASSERT_EQ(stat("OLD.KVX", &st), 0);
  // The mask removes the file type bits, leaving the permissions to compare.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(EntryCount(), 1);
}

// The name is matched without regard to case, so the existing file is replaced. A second entry
// MOTOR.KVX would make the count 2.
TEST_F(ProgramFileTest, SaveWritesTheFileFoundInAnotherCase) {
  WriteFile("motor.kvx", "OLD\r\n");
  SetLine(1, "NEW");
  EXPECT_TRUE(SaveProgramFile(Name("MOTOR.KVX")));
  EXPECT_EQ(ReadFile("motor.kvx"), "NEW        \r\n");
  EXPECT_EQ(EntryCount(), 1);
  ClearStore();
  EXPECT_EQ(LoadProgramFile(Name("MOTOR.KVX")), 1);
  EXPECT_EQ(Line(1), Padded("NEW"));
}

// Replacing the name LINK.KVX itself would turn the link into a regular file. The save has to
// write to the file it points to.
TEST_F(ProgramFileTest, SaveThroughSymlinkKeepsTheLink) {
  WriteFile("real.kvx", "OLD\r\n");
  ASSERT_EQ(symlink("real.kvx", "LINK.KVX"), 0);
  SetLine(1, "NEW");
  EXPECT_TRUE(SaveProgramFile(Name("LINK.KVX")));
  EXPECT_TRUE(std::filesystem::is_symlink("LINK.KVX"));
  EXPECT_EQ(ReadFile("real.kvx"), "NEW        \r\n");
}

TEST_F(ProgramFileTest, PathResolution) {
  std::filesystem::create_directories("Progs/Sub");
  WriteFile("Progs/Sub/Motor.Kvx", "");
  // Two names that differ only in case: the exact spelling must win over the other match.
  WriteFile("exact.kvx", "");
  WriteFile("EXACT.KVX", "");
  WriteFile("\xc3\x84mpel.kvx", "");  // UTF-8 Ä on disk
  struct {
    const char* cp437;
    const char* path;
    bool exists;
  } cases[] = {
      {"PROGS/SUB/MOTOR.KVX", "Progs/Sub/Motor.Kvx", true},
      {"progs\\sub\\motor.kvx", "Progs/Sub/Motor.Kvx", true},
      {"EXACT.KVX", "EXACT.KVX", true},
      {"exact.kvx", "exact.kvx", true},
      {"\x84MPEL.KVX", "\xc3\x84mpel.kvx", true},  // ä folds to Ä
      {"PROGS/NEW.KVX", "Progs/NEW.KVX", false},
      {"NOPE/X.KVX", "NOPE/X.KVX", false},
      {"./PROGS//SUB/MOTOR.KVX", "./Progs/Sub/Motor.Kvx", true},
  };
  // For a file that does not exist, the directories found take their spelling from the disk and
  // the rest stays as typed: PROGS/NEW.KVX becomes Progs/NEW.KVX.
  for (auto& c : cases) {
    Text t = Name(c.cp437);
    DosPath p = DosResolvePath(t.ch, t.len);
    EXPECT_EQ(p.path, c.path) << c.cp437;
    EXPECT_EQ(p.exists, c.exists) << c.cp437;
  }
  // An absolute path is resolved in the same way, and the part above Progs comes back unchanged.
  std::string abs = (dir_ / "PROGS/SUB/MOTOR.KVX").string();
  Text t = Name(abs.c_str());
  DosPath p = DosResolvePath(t.ch, t.len);
  EXPECT_TRUE(p.exists);
  EXPECT_EQ(p.path, (dir_ / "Progs/Sub/Motor.Kvx").string());
}
}  // namespace
