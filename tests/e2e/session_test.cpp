// Taking the terminal and giving it back on every road out: the normal end,
// hang-up and termination with the rescue, a crash, Ctrl-C, Ctrl-Z, a child.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "tests/harness/terminal_harness.h"

namespace {

using harness::Terminal;

// The terminal as a shell expects it after the program.
::testing::AssertionResult GivenBack(Terminal& t) {
  // The checks run in turn and the first one that fails names the leftover mode, so a test log
  // shows one cause at a time.
  if (t.AltScreen()) return ::testing::AssertionFailure() << "still on the alternate screen";
  if (t.Mouse() != harness::MouseMode::Off) return ::testing::AssertionFailure() << "mouse reports still on";
  if (t.PrivateMode(1006)) return ::testing::AssertionFailure() << "SGR mouse still on";
  if (!t.CursorState().visible) return ::testing::AssertionFailure() << "cursor hidden";
  // Autowrap is checked the other way round from the mouse modes: it has to be on when the program
  // has gone.
  if (!t.PrivateMode(7, true)) return ::testing::AssertionFailure() << "autowrap left off";
  return ::testing::AssertionSuccess();
}

// stty -a lists a flag as a word, switched off with a leading '-'.
bool HasWord(const std::string& text, const std::string& word) {
  // The search goes on after a rejected hit, because a flag can turn up inside another word first:
  // in "-echo echoe echo" the first two hits for "echo" fail, one at its start and one at its end,
  // and the third counts.
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    bool startOk = at == 0 || text[at - 1] == ' ' || text[at - 1] == '\n';
    size_t end = at + word.size();
    bool endOk = end == text.size() || text[end] == ' ' || text[end] == '\n';
    if (startOk && endOk) return true;
  }
  return false;
}

// A failed ASSERT leaves only this helper, not the test that called it. The wait for PROBE comes
// first so that the screen mode is read after the program has drawn.
void StartProbe(Terminal& t, const char* mode) {
  t.Start("session_probe", {.args = {mode}});
  ASSERT_TRUE(t.WaitForText(1, 0, "PROBE"));
  ASSERT_TRUE(t.AltScreen());
}

TEST(Session, NormalEndGivesTheTerminalBack) {
  Terminal t;
  StartProbe(t, "break");
  t.Type("q");
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 0);
  EXPECT_TRUE(GivenBack(t));
}

TEST(Session, ExitWithoutSessionEndGivesTheTerminalBackToo) {
  Terminal t;
  StartProbe(t, "break");
  t.Type("e");
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 0);
  EXPECT_TRUE(GivenBack(t));
}

TEST(Session, HangupAndTerminationRescueOnceAndEndWithZero) {
  for (int sig : {SIGHUP, SIGTERM}) {
    // Each signal gets a fresh terminal, so the rescue file of the first round cannot satisfy the
    // second.
    Terminal t;
    StartProbe(t, "break");
    t.Signal(sig);
    ASSERT_TRUE(t.WaitExit()) << sig;
    EXPECT_EQ(t.ExitCode(), 0) << sig;
    // The whole content is compared, so a second "rescued" line would fail as surely as a missing
    // one.
    EXPECT_EQ(t.ReadFile("rescued.txt"), "rescued\n") << sig;
    EXPECT_TRUE(GivenBack(t)) << sig;
  }
}

TEST(Session, CrashGivesTheTerminalBackAndStillDies) {
  for (const char* key : {"v", "a"}) {
    Terminal t;
    StartProbe(t, "break");
    t.Type(key);
    ASSERT_TRUE(t.WaitExit()) << key;
    // By shell convention a death by signal counts as 128 plus the signal number, for example 139
    // for SIGSEGV (11). An ordinary exit after tidying up would stay below that.
    EXPECT_GT(t.ExitCode(), 128) << key << ": the crash is not hidden";
    EXPECT_TRUE(GivenBack(t)) << key;
    // The rescue belongs to hang-up and termination; a crash must not write the file.
    EXPECT_FALSE(t.FileExists("rescued.txt"));
  }
}

TEST(Session, CtrlCIsTheBreakAndNeverEndsTheProgram) {
  Terminal t;
  StartProbe(t, "break");
  t.Send("\x03");
  ASSERT_TRUE(t.WaitForText(1, 2, "BREAK    1"));
  t.Send("\x03");
  ASSERT_TRUE(t.WaitForText(1, 2, "BREAK    2"));
  EXPECT_TRUE(t.Running());
  t.Send("\x1c");  // Ctrl-\ would quit a program in a shell's modes
  t.Type("x");
  ASSERT_TRUE(t.WaitForText(1, 1, "KEY    120"));
  EXPECT_TRUE(t.Running());
}

TEST(Session, CtrlCIsKeyThreeWhenItIsNoBreak) {
  Terminal t;
  StartProbe(t, "key");
  t.Send("\x03");
  ASSERT_TRUE(t.WaitForText(1, 1, "KEY      3"));
  EXPECT_TRUE(t.Running());
}

TEST(Session, WithoutMouseResetNoMouseModeIsOn) {
  Terminal t;
  StartProbe(t, "break");
  EXPECT_EQ(t.Mouse(), harness::MouseMode::Off);
  EXPECT_FALSE(t.PrivateMode(1006));
  // With bracketed paste on, the terminal would put escape sequences around pasted text, and the
  // program would receive those as input too.
  EXPECT_FALSE(t.PrivateMode(2004)) << "a paste must arrive as typed keys";
}

TEST(Session, CtrlZGivesTheTerminalBackAndComesBackRedrawn) {
  Terminal t;
  StartProbe(t, "break");
  // Everything sent so far is skipped in the searches below, so only sequences written after
  // Ctrl-Z count.
  size_t before = t.Output().size();
  t.Send("\x1a");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Output().find("\x1b[?1049l", before) != std::string::npos; }));
  // Started without a shell, the process group is orphaned and the stop is
  // discarded; a continue (sent only now: it would discard a stop still
  // pending) is what a shell's fg sends.
  t.Signal(SIGCONT);
  // Each search starts where the previous one hit, which demands the order: normal screen,
  // alternate screen again, then a new PROBE. Text drawn before the stop cannot pass for the
  // redraw.
  ASSERT_TRUE(t.WaitUntil([&] {
    size_t left = t.Output().find("\x1b[?1049l", before);
    size_t back = t.Output().find("\x1b[?1049h", left);
    return back != std::string::npos && t.Output().find("PROBE", back) != std::string::npos;
  }));
  ASSERT_TRUE(t.WaitForText(1, 0, "PROBE"));
  EXPECT_TRUE(t.AltScreen());
  // A drawn screen alone does not show that input works again; the key k (107) does.
  t.Type("k");
  EXPECT_TRUE(t.WaitForText(1, 1, "KEY    107"));
}

TEST(Session, ChildGetsTheOriginalModesAndDefaultSignalsThenTheScreenComesBack) {
  Terminal t;
  StartProbe(t, "break");
  t.Type("k");
  ASSERT_TRUE(t.WaitForText(1, 1, "KEY    107"));
  auto before = t.Snapshot();
  size_t mark = t.Output().size();
  t.Type("s");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Output().find("Hinweis vom Kind", mark) != std::string::npos; }));
  // The hint went to the normal screen, after the program's screen was left.
  EXPECT_LT(t.Output().find("\x1b[?1049l", mark), t.Output().find("Hinweis vom Kind", mark));
  ASSERT_TRUE(t.WaitUntil([&] { return t.FileExists("child_traps.txt"); }));
  ASSERT_TRUE(t.WaitForText(1, 1, "KEY    115"));
  std::string modes = t.ReadFile("child_modes.txt");
  for (const char* flag : {"icanon", "echo", "isig", "icrnl", "opost", "ixon"})
    EXPECT_TRUE(HasWord(modes, flag)) << flag << " in\n" << modes;
  // The control characters are compared as well as the flags: isig alone would not let Ctrl-C
  // interrupt the child if the intr character had been changed.
  EXPECT_NE(modes.find("intr = ^C"), std::string::npos) << modes;
  EXPECT_NE(modes.find("quit = ^\\"), std::string::npos) << modes;
  EXPECT_EQ(t.ReadFile("child_traps.txt"), "") << "the child inherits no ignored signals";
  EXPECT_TRUE(t.AltScreen());
  EXPECT_EQ(t.Mouse(), harness::MouseMode::Off);
  // Row 1 holds the last key and row 5 the key count. Both moved on with the 's', so they are
  // taken from the new picture, while the other rows must equal the old one.
  before[1] = t.Snapshot()[1];  // the key rows show the 's'
  before[5] = t.Snapshot()[5];
  EXPECT_TRUE(t.MatchesCells(before));
}

TEST(Session, MouseResetOnEveryPassLosesNoClickAndSwitchesReportsOnOnce) {
  Terminal t;
  StartProbe(t, "mouse");
  ASSERT_EQ(t.Mouse(), harness::MouseMode::Drag);
  ASSERT_TRUE(t.PrivateMode(1006));
  for (int i = 1; i <= 3; ++i) {
    t.Click(Terminal::PixelOfColumn(10), Terminal::PixelOfRow(3));
    ASSERT_TRUE(t.WaitForText(1, 3, "LEFT     " + std::to_string(i)));
  }
  t.Click(Terminal::PixelOfColumn(20), Terminal::PixelOfRow(5), harness::Button::Right);
  ASSERT_TRUE(t.WaitForText(1, 4, "RIGHT    1"));
  // Drag mode was asserted above, so a first hit is expected; searching from one character further
  // on finds only a repeat.
  size_t first = t.Output().find("\x1b[?1002h");
  EXPECT_EQ(t.Output().find("\x1b[?1002h", first + 1), std::string::npos)
      << "a reset on every pass must not flood the terminal";
  t.Type("q");
  ASSERT_TRUE(t.WaitExit());
  EXPECT_TRUE(GivenBack(t));
}

TEST(Session, EightColourTerminalShowsBrightTextBold) {
  struct Case {
    const char* term;
    uint8_t attr;
    bool bold;
  };
  // PROBE is white (15) on blue.
  for (Case c : {Case{"xterm", 0x17, true}, Case{"xterm-256color", 0x1F, false}}) {
    Terminal t;
    t.Start("session_probe", {.args = {"break"}, .env = {{"TERM", c.term}}});
    ASSERT_TRUE(t.WaitForText(1, 0, "PROBE")) << c.term;
    EXPECT_EQ(t.At(1, 0).attr, c.attr) << c.term;
    EXPECT_EQ(t.At(1, 0).bold, c.bold) << c.term;
    EXPECT_EQ(t.At(0, 0).bold, false) << c.term << ": light grey is no bright colour";
  }
}

TEST(Session, APasteFarLongerThanTheKeyBufferLosesNoKey) {
  Terminal t;
  StartProbe(t, "break");
  std::string paste;
  for (int i = 0; i < 1500; ++i) paste += static_cast<char>('A' + i % 26);  // no command letters
  t.Send(paste);
  ASSERT_TRUE(t.WaitForText(1, 5, "COUNT 1500"));
  // The last key has index 1499, and 1499 % 26 is 17, so the row must show 82, the letter R.
  EXPECT_TRUE(t.WaitForText(1, 1, "KEY     " + std::to_string('A' + 1499 % 26)));
}

// The status stays -1 unless the program exited by itself, so a death by signal cannot look like
// an exit code.
struct Finished {
  int status;
  std::string err;
};

// A program started with /dev/null as standard input and output, its
// standard error read back.
Finished RunWithoutTerminal(const std::string& name, const char* arg) {
  int err[2];
  EXPECT_EQ(pipe(err), 0);
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err[1], 2);
    close(err[0]);
    std::string bin = harness::BinDir() + "/" + name;
    execl(bin.c_str(), name.c_str(), arg, nullptr);
    // Reached only if execl fails. _exit skips the exit handlers and buffered output that the fork
    // copied from the test program.
    _exit(127);
  }
  // The parent must drop its own write end, or the read loop would never see the end of the pipe.
  close(err[1]);
  Finished f{-1, {}};
  char buf[256];
  ssize_t n;
  while ((n = read(err[0], buf, sizeof buf)) > 0) f.err.append(buf, static_cast<size_t>(n));
  close(err[0]);
  int status = 0;
  // Waiting comes after the pipe is drained: a child blocked on a full pipe would never exit.
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) f.status = WEXITSTATUS(status);
  return f;
}

TEST(Session, NoTerminalAtStandardInputEndsWithOneLineAndZero) {
  Finished f = RunWithoutTerminal("session_probe", "break");
  // The probe ends with 0 here, unlike the real programs in the next test, which must end with 1.
  EXPECT_EQ(f.status, 0);
  EXPECT_EQ(f.err, "session_probe: kein Terminal an der Standardeingabe\n");
}

// The programs themselves: without a terminal nothing can be shown, and
// that must not pass for success.
TEST(Session, ProgramsWithoutTerminalSayWhyAndFail) {
  Finished k = RunWithoutTerminal("kalvex", "PROG.KVX");
  EXPECT_EQ(k.status, 1);
  EXPECT_EQ(k.err, "kalvex: kein Terminal an der Standardeingabe\n");
  Finished t = RunWithoutTerminal("tulmar", "KvXhlp7Tul");
  EXPECT_EQ(t.status, 1);
  EXPECT_EQ(t.err, "tulmar: kein Terminal an der Standardeingabe\n");
}

}  // namespace
