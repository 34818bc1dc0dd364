// What a save and a load must never do: write another file than the
// program's own, write through a link another user planted, change what the
// file was (owner, group, mode, links), or cut the program silently.
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "files/program_file.h"
#include "platform/dos_file.h"
#include "shell/commands.h"
#include "shell/recovery.h"
#include "shell/save_dialogs.h"
#include "tests/unit/store_test_support.h"

using namespace kxtest;

namespace {
constexpr uid_t Nobody = 65534;

Text Name(const char* s) {
  Text t;
  for (; *s; ++s) t.Append(static_cast<uint8_t>(*s));
  return t;
}

class FileSafety : public TempDirTest {
 protected:
  // fn runs in a child as the ordinary user Nobody; its result comes back.
  static int AsNobody(int (*fn)()) {
    pid_t pid = fork();
    if (pid == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0) _exit(99);
      _exit(fn());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
  }
  static struct stat Stat(const char* path) {
    struct stat st{};
    lstat(path, &st);
    return st;
  }
};

// The program remembers the directory of its file: a later change of the
// current directory (the open dialog's "../") leads no save elsewhere.
TEST_F(FileSafety, SavesGoWhereTheProgramCameFrom) {
  std::filesystem::create_directories("kurs");
  WriteFile("kurs/AMPEL.KVX", "U E1\r\n");
  WriteFile("AMPEL.KVX", "OTHER\r\n");
  struct {
    const char* way;
    void (*save)();
  } ways[] = {
      {"F2", [] { RunKeys(); Ext(60); RunKeys(); }},
      {"Speichern", [] { ItemSave(); }},
      {"save question", [] { Key('j'); EXPECT_TRUE(ConfirmSave()); }},
  };
  for (auto& w : ways) {
    SCOPED_TRACE(w.way);
    ASSERT_EQ(chdir((dir_ / "kurs").c_str()), 0);
    StartEditor("ampel");
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    PlaceCursor(2, 0);
    Type("PE");
    RunKeys();
    w.save();
    EXPECT_EQ(ReadFile("kurs/AMPEL.KVX"), "U E1       \r\nPE         \r\n");
    EXPECT_EQ(ReadFile("AMPEL.KVX"), "OTHER\r\n");
    WriteFile("kurs/AMPEL.KVX", "U E1\r\n");
  }
  // The rescue file too lies beside the program's own file.
  ASSERT_EQ(chdir((dir_ / "kurs").c_str()), 0);
  StartEditor("ampel");
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  Type("X");
  RunKeys();
  EXPECT_TRUE(WriteRecoveryFile());
  EXPECT_EQ(ReadFile("kurs/AMPEL.KVX.save"), "XU E1      \r\n");
  EXPECT_FALSE(std::filesystem::exists("AMPEL.KVX.save"));
}

// A name longer than the 40 characters the program holds still opens its
// file; the program holds the path by its end and saves go to that file.
TEST_F(FileSafety, LongPathOnTheCommandLineOpensItsFile) {
  std::string deep = "home/anna/kurs/sps/uebungen/ampel";
  std::filesystem::create_directories(deep);
  std::string path = (dir_ / deep / "ampel.kvx").string();
  ASSERT_GT(path.size(), 40u);
  WriteFile(path, "U E1\r\n");
  StartEditor(path.c_str());
  EXPECT_EQ(EditorState.Named, 1);
  EXPECT_EQ(Line(1), Padded("U E1"));
  EXPECT_EQ(EditorState.FileName.len, FileNameCapacity);
  EXPECT_EQ(ScreenText(0, 34, 16), " AMPEL.KVX      ");
  Type("X");
  RunKeys();
  Ext(60);
  RunKeys();
  EXPECT_EQ(ReadFile(path), "XU E1      \r\n");
}

// The name as typed wins over a name in another case; among names in other
// cases the smallest in byte order (capitals first) is taken.
TEST_F(FileSafety, ExactNameBeforeFoldedName) {
  WriteFile("Motor.kvx", "O E1\r\n");
  WriteFile("motor.kvx", "U E2\r\n");
  struct {
    const char* arg;
    const char* line1;
  } cases[] = {
      {"motor.kvx", "U E2"},
      {"Motor.kvx", "O E1"},
      {"motor", "U E2"},
      {"MOTOR.KVX", "O E1"},
      {"moTor", "O E1"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.arg);
    StartEditor(c.arg);
    EXPECT_EQ(Line(1), Padded(c.line1));
  }
}

// A load that cannot keep everything says which line it cut first.
TEST_F(FileSafety, LoadNamesTheFirstLineCut) {
  std::string many;
  for (int i = 0; i < MaxLines; ++i) many += "X\r\n";
  struct {
    const char* name;
    std::string bytes;
    LineNumber count;
    LineNumber cut;
  } cases[] = {
      {"all kept", "A\r\nB\r\n", 2, 0},
      {"long line", "A\r\nABCDEFGHIJKL\r\nC\r\n", 3, 2},
      {"blanks beyond 11 lose nothing", "ABC            \r\n", 1, 0},
      {"text after Ctrl-Z", "A\r\n\x1a" "B\r\n", 1, 2},
      {"Ctrl-Z inside a line", "A\r\nB\x1a" "C\r\n", 2, 2},
      {"Ctrl-Z at the end", "A\r\nB\r\n\x1a", 2, 0},
      {"Ctrl-Z padding", "A\r\n\x1a\x1a\x1a\r\n", 1, 0},
      {"4001 lines", many + "Y\r\n", MaxLines, MaxLines + 1},
      {"4000 lines and blank lines", many + "\r\n  \r\n", MaxLines, 0},
      {"NUL is kept", std::string("A\0B\r\n", 5), 1, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("IN.KVX", c.bytes);
    EXPECT_EQ(LoadProgramFile(Name("IN.KVX")), c.count);
    EXPECT_EQ(LastLoadCut(), c.cut);
  }
  EXPECT_EQ(Line(1).substr(0, 3), std::string("A\0B", 3));
}

// A file of gigabytes is read only as far as a program can reach.
TEST_F(FileSafety, HugeFileIsCutNotReadToTheEnd) {
  int fd = open("HUGE.KVX", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "U E1\r\n", 6, 0), 6);
  ASSERT_EQ(ftruncate(fd, off_t{4} << 30), 0);  // sparse: no disk taken
  close(fd);
  EXPECT_EQ(LoadProgramFile(Name("HUGE.KVX")), 2);
  EXPECT_EQ(Line(1), Padded("U E1"));
  EXPECT_EQ(LastLoadCut(), 2);
}

// The error box names the line at start-up; the program keeps what fits.
TEST_F(FileSafety, StartupShowsTheCutBox) {
  WriteFile("LANG.KVX", "U E1\r\nABCDEFGHIJKLMN\r\n");
  FreshState();
  Key(27);
  SetCommandLineArg("lang");
  Startup();
  EXPECT_EQ(PlatScriptPendingKeys(), 0);
  EXPECT_EQ(Line(2), Padded("ABCDEFGHIJK"));
  EXPECT_EQ(EditorState.Named, 1);
  EXPECT_EQ(EditorState.Modified, 0);
}

TEST_F(FileSafety, SaveKeepsOwnerGroupModeAndLinks) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file another owner";
  WriteFile("A.KVX", "OLD\r\n");
  ASSERT_EQ(chown("A.KVX", Nobody, Nobody), 0);
  ASSERT_EQ(chmod("A.KVX", 0640), 0);
  ASSERT_EQ(link("A.KVX", "B.KVX"), 0);
  SetLine(1, "NEW");
  EXPECT_TRUE(SaveProgramFile(Name("A.KVX")));
  struct stat a = Stat("A.KVX");
  EXPECT_EQ(a.st_uid, Nobody);
  EXPECT_EQ(a.st_gid, Nobody);
  EXPECT_EQ(a.st_mode & 07777, 0640u);
  EXPECT_EQ(a.st_nlink, 2u);
  EXPECT_EQ(ReadFile("B.KVX"), "NEW        \r\n");
  // One link: replaced by rename, and still the same owner, group and mode.
  ASSERT_EQ(unlink("B.KVX"), 0);
  SetLine(1, "NEWER");
  EXPECT_TRUE(SaveProgramFile(Name("A.KVX")));
  a = Stat("A.KVX");
  EXPECT_EQ(a.st_uid, Nobody);
  EXPECT_EQ(a.st_gid, Nobody);
  EXPECT_EQ(a.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile("A.KVX"), "NEWER      \r\n");
  EXPECT_EQ(EntryCount(), 1);
}

// A writable file in a directory that takes no new file is rewritten in
// place.
TEST_F(FileSafety, WritableFileInReadOnlyDirectory) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the save as another user";
  ASSERT_EQ(chmod(".", 0755), 0);
  std::filesystem::create_directories("ro");
  WriteFile("ro/A.KVX", "OLD PROGRAM\r\n");
  ASSERT_EQ(chown("ro/A.KVX", Nobody, Nobody), 0);
  ASSERT_EQ(chmod("ro", 0755), 0);
  int r = AsNobody([] {
    SetLine(1, "NEW");
    return SaveProgramFile(Name("ro/A.KVX")) ? 0 : 1;
  });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(ReadFile("ro/A.KVX"), "NEW        \r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("ro"), {}), 1);
}

// In a sticky directory everyone may write (/tmp, a class folder), a link
// another user planted is not followed, neither by a save nor by the rescue.
TEST_F(FileSafety, PlantedLinksInASharedDirectory) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant a link as another user";
  ASSERT_EQ(chmod(".", 0755), 0);
  std::filesystem::create_directories("shared");
  ASSERT_EQ(chmod("shared", 01777), 0);
  WriteFile("victim.kvx", "VICTIM\r\n");
  ASSERT_EQ(chmod("victim.kvx", 0666), 0);
  ASSERT_EQ(symlink("../victim.kvx", "shared/MOTOR.KVX"), 0);
  ASSERT_EQ(symlink("../victim.kvx", "shared/X.KVX.save"), 0);
  ASSERT_EQ(lchown("shared/MOTOR.KVX", Nobody, Nobody), 0);
  ASSERT_EQ(lchown("shared/X.KVX.save", Nobody, Nobody), 0);
  ASSERT_EQ(chdir("shared"), 0);
  SetLine(1, "EVIL");
  EXPECT_FALSE(SaveProgramFile(Name("MOTOR.KVX")));
  EXPECT_EQ(LoadProgramFile(Name("MOTOR.KVX")), 0);
  EditorState.FileName = Name("X.KVX");
  EditorState.Modified = 1;
  EXPECT_TRUE(WriteRecoveryFile());
  EXPECT_TRUE(std::filesystem::is_symlink("X.KVX.save"));
  EXPECT_EQ(ReadFile("X.KVX.save.1"), "EVIL       \r\n");
  ASSERT_EQ(chdir(".."), 0);
  EXPECT_EQ(ReadFile("victim.kvx"), "VICTIM\r\n");
  // The user's own link in the same directory is followed.
  ASSERT_EQ(lchown("shared/MOTOR.KVX", 0, 0), 0);
  EXPECT_TRUE(SaveProgramFile(Name("shared/MOTOR.KVX")));
  EXPECT_EQ(ReadFile("victim.kvx"), "EVIL       \r\n");
}

// The rescue never writes an existing entry: the next free name is taken.
TEST_F(FileSafety, RescueTakesAFreshName) {
  WriteFile("M.KVX", "PE\r\n");
  WriteFile("M.KVX.save", "OLDER RESCUE\r\n");
  StartEditor("m");
  Type("X");
  RunKeys();
  EXPECT_TRUE(WriteRecoveryFile());
  EXPECT_TRUE(WriteRecoveryFile());
  EXPECT_EQ(ReadFile("M.KVX.save"), "OLDER RESCUE\r\n");
  EXPECT_EQ(ReadFile("M.KVX.save.1"), "XPE        \r\n");
  EXPECT_EQ(ReadFile("M.KVX.save.2"), "XPE        \r\n");
}

// HOME pointed elsewhere for one test.
class HomeAt {
 public:
  explicit HomeAt(const std::string& dir) {
    if (const char* h = std::getenv("HOME")) old_ = h, had_ = true;
    setenv("HOME", dir.c_str(), 1);
  }
  ~HomeAt() {
    if (had_)
      setenv("HOME", old_.c_str(), 1);
    else
      unsetenv("HOME");
  }
  HomeAt(const HomeAt&) = delete;
  HomeAt& operator=(const HomeAt&) = delete;

 private:
  std::string old_;
  bool had_ = false;
};

// Every name beside the file taken (another user may own them): the work
// goes to the user's own ~/.kalvex instead of being lost, and where is
// said. With no place at all, the rescue says it failed.
TEST_F(FileSafety, RescueFallsBackToThePrivatePlaceAndNeverFailsSilently) {
  WriteFile("M.KVX", "PE\r\n");
  WriteFile("M.KVX.save", "TAKEN\r\n");
  for (int k = 1; k < 1000; ++k) WriteFile("M.KVX.save." + std::to_string(k), "TAKEN\r\n");
  std::filesystem::create_directories("home");
  std::string home = std::filesystem::current_path().string() + "/home";
  StartEditor("m");
  Type("X");
  RunKeys();
  {
    HomeAt at(home);
    std::string where;
    bool elsewhere = false;
    ASSERT_TRUE(WriteRescueFile(EditorState.FileName, &where, &elsewhere));
    EXPECT_TRUE(elsewhere);
    EXPECT_EQ(where, home + "/.kalvex/M.KVX.save");
    EXPECT_EQ(ReadFile("home/.kalvex/M.KVX.save"), "XPE        \r\n");
    EXPECT_EQ(Stat("home/.kalvex").st_mode & 0777, 0700u);
    EXPECT_EQ(ReadFile("M.KVX.save.999"), "TAKEN\r\n");
  }
  // The private place is no directory: nothing can be saved, and the
  // rescue says so instead of claiming success.
  WriteFile("nohome", "");
  HomeAt at(std::filesystem::current_path().string() + "/nohome");
  EXPECT_FALSE(WriteRecoveryFile());
  // A link in the private place's stead is not followed.
  std::filesystem::create_directories("elsewhere");
  std::filesystem::create_directories("linkhome");
  ASSERT_EQ(symlink("../elsewhere", "linkhome/.kalvex"), 0);
  HomeAt link(std::filesystem::current_path().string() + "/linkhome");
  EXPECT_FALSE(WriteRecoveryFile());
  EXPECT_TRUE(std::filesystem::is_empty("elsewhere"));
}

// A save killed on the rename path leaves its temporary file; the next
// save removes such files of ours once they are a while old, and leaves
// a fresh one (a save under way) and every other name alone.
TEST_F(FileSafety, StaleTemporaryFilesOfOurSavesGo) {
  WriteFile("A.KVX", "PE\r\n");
  WriteFile(".A.KVX.Xy12ab", "HALF");
  WriteFile(".A.KVX.fresh1", "HALF");
  WriteFile(".A.KVX.longer7", "OTHER");
  WriteFile(".B.KVX.Xy12ab", "OTHER");
  timeval old[2] = {{time(nullptr) - 600, 0}, {time(nullptr) - 600, 0}};
  ASSERT_EQ(utimes(".A.KVX.Xy12ab", old), 0);
  ASSERT_EQ(utimes(".A.KVX.longer7", old), 0);
  ASSERT_EQ(utimes(".B.KVX.Xy12ab", old), 0);
  SetLine(1, "NEW");
  EXPECT_TRUE(SaveProgramFile(Name("A.KVX")));
  EXPECT_FALSE(std::filesystem::exists(".A.KVX.Xy12ab"));
  EXPECT_TRUE(std::filesystem::exists(".A.KVX.fresh1"));
  EXPECT_TRUE(std::filesystem::exists(".A.KVX.longer7"));
  EXPECT_TRUE(std::filesystem::exists(".B.KVX.Xy12ab"));
  EXPECT_EQ(ReadFile("A.KVX"), "NEW        \r\n");
}

// A file with two names is rewritten in place. Killed at any moment of the
// rewrite, the old content is still there: in the file, or in NAME.vorher
// beside it until the rewrite is complete; a finished save leaves no copy.
TEST_F(FileSafety, AKilledRewriteInPlaceKeepsTheOldContentRecoverable) {
  std::string oldBytes, newBytes;
  for (int i = 0; i < 4000; ++i) oldBytes += "OLD LINE   \r\n";
  for (int i = 0; i < 1000; ++i) newBytes += "NEW        \r\n";
  WriteFile("A.KVX", oldBytes);
  ASSERT_EQ(link("A.KVX", "B.KVX"), 0);
  DosPlace place;
  ASSERT_TRUE(DosFindPlace(reinterpret_cast<const uint8_t*>("A.KVX"), 5, &place));
  uint32_t seed = 29;
  int broken = 0, midway = 0;
  for (int round = 0; round < 60; ++round) {
    pid_t pid = fork();
    if (pid == 0) {
      bool ok = DosWriteFile(place, reinterpret_cast<const uint8_t*>(newBytes.data()), newBytes.size());
      _exit(ok ? 0 : 1);
    }
    seed = seed * 1103515245u + 12345u;
    usleep((seed >> 16) % 3000);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::string now = ReadFile("A.KVX");
    bool whole = now == oldBytes || now == newBytes;
    bool kept = std::filesystem::exists("A.KVX.vorher") && ReadFile("A.KVX.vorher") == oldBytes;
    if (!whole) ++midway;
    if (!whole && !kept) ++broken;
    // Back to the start: the old content through the same inode.
    std::ofstream(std::string("A.KVX"), std::ios::binary | std::ios::trunc) << oldBytes;
    for (auto& e : std::filesystem::directory_iterator(".")) {
      if (e.path().filename().string().rfind("A.KVX.vorher", 0) == 0) std::filesystem::remove(e.path());
    }
  }
  EXPECT_EQ(broken, 0) << midway << " kills came in the middle of the rewrite";
  // Uninterrupted, the rewrite leaves the new content in both names and no copy.
  EXPECT_TRUE(DosWriteFile(place, reinterpret_cast<const uint8_t*>(newBytes.data()), newBytes.size()));
  EXPECT_EQ(ReadFile("B.KVX"), newBytes);
  EXPECT_FALSE(std::filesystem::exists("A.KVX.vorher"));
}

// With every descriptor in use (eight Modbus clients under ulimit -n 14),
// the descriptor kept in reserve lets the rescue write its file.
TEST_F(FileSafety, RescueWritesWithNoDescriptorLeft) {
  WriteFile("M.KVX", "PE\r\n");
  StartEditor("m");
  Type("X");
  RunKeys();
  pid_t pid = fork();
  if (pid == 0) {
    rlimit low{64, 64};
    if (setrlimit(RLIMIT_NOFILE, &low) != 0) _exit(97);
    DosReserveDescriptor();
    while (open("/dev/null", O_RDONLY) >= 0) {
    }
    _exit(WriteRecoveryFile() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile("M.KVX.save"), "XPE        \r\n");
}
}  // namespace

namespace {
// "Speichern unter" and a save of an unnamed program ask before they replace
// an existing file other than the program's own.
TEST_F(FileSafety, SavingUnderANameAsksBeforeReplacingAnotherFile) {
  struct {
    const char* what;
    bool named;     // the program is OTHER.KVX itself
    bool saveAs;    // Speichern unter, else F2 on an unnamed program
    const char* keys;
    const char* other;  // OTHER.KVX afterwards
    bool newWritten;    // NEW.KVX afterwards
  } cases[] = {
      {"JA replaces", false, true, "other\rj", "XPE        \r\n", false},
      {"EXIT keeps it", false, true, "other\re", "PE\r\n", false},
      {"NEIN goes back to the name", false, true, "other\rn\x1b", "PE\r\n", false},
      {"Esc goes back to the name", false, true, "other\r\x1b\x1b", "PE\r\n", false},
      {"another name after NEIN", false, true, "other\rnnew\r", "PE\r\n", true},
      {"F2 unnamed, JA", false, false, "other\rj", "XPE        \r\n", false},
      {"F2 unnamed, NEIN", false, false, "other\rn\x1b", "PE\r\n", false},
      {"a free name asks nothing", false, true, "new\r", "PE\r\n", true},
      {"the program's own file asks nothing", true, true, "other\r", "XPE        \r\n", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("OTHER.KVX", "PE\r\n");
    std::filesystem::remove("NEW.KVX");
    if (c.named) {
      StartEditor("other");
    } else {
      StartEditor();
      Type("PE");
      RunKeys();
      PlaceCursor(1, 0);
    }
    Type("X");
    RunKeys();
    Type(c.keys);
    if (c.saveAs) ItemSaveAs(); else ItemSave();
    PlatScriptClear();
    EXPECT_EQ(ReadFile("OTHER.KVX"), c.other);
    EXPECT_EQ(std::filesystem::exists("NEW.KVX"), c.newWritten);
  }
}
}  // namespace
