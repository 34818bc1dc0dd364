// Every signal that would end the program gives the terminal back and keeps
// the work; SIGPIPE and SIGXFSZ end nothing, so a save past a file-size limit
// fails with the error box instead.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "tests/harness/terminal_harness.h"

using harness::Key;
using harness::Terminal;

namespace {
::testing::AssertionResult GivenBack(Terminal& t) {
  if (t.AltScreen()) return ::testing::AssertionFailure() << "still on the alternate screen";
  if (t.Mouse() != harness::MouseMode::Off) return ::testing::AssertionFailure() << "mouse reports still on";
  if (!t.CursorState().visible) return ::testing::AssertionFailure() << "cursor hidden";
  return ::testing::AssertionSuccess();
}

void StartChanged(Terminal& t) {
  t.WriteFile("motor.kvx", "PE         \r\n");
  t.Start("kalvex", {.args = {"motor"}});
  ASSERT_TRUE(t.WaitForText(2, 23, "   1: 1"));
  t.Type("U E1");
  ASSERT_TRUE(t.WaitForText(1, 2, "U E1PE"));
}
}  // namespace

TEST(SignalsE2E, EndingSignalsRescueAndGiveTheTerminalBack) {
  const int signals[] = {SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGPWR, SIGIO,
                         SIGSTKFLT, SIGXCPU, SIGSYS, SIGTRAP, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
  for (int sig : signals) {
    SCOPED_TRACE(sig);
    Terminal t;
    StartChanged(t);
    t.Signal(sig);
    ASSERT_TRUE(t.WaitExit());
    EXPECT_EQ(t.ExitCode(), 128 + sig) << "the signal still ends the program";
    EXPECT_TRUE(GivenBack(t));
    EXPECT_EQ(t.ReadFile("motor.kvx.save"), "U E1PE     \r\n");
    EXPECT_EQ(t.ReadFile("motor.kvx"), "PE         \r\n");
  }
}

TEST(SignalsE2E, PipeAndFileSizeSignalsEndNothing) {
  for (int sig : {SIGPIPE, SIGXFSZ}) {
    SCOPED_TRACE(sig);
    Terminal t;
    StartChanged(t);
    t.Signal(sig);
    t.Type("X");
    ASSERT_TRUE(t.WaitForText(1, 2, "U E1XPE")) << t.Picture();
    EXPECT_TRUE(t.Running());
  }
}

// ulimit -f 8 (4 KB) and F2 on 4000 lines: error box 12, the edit stays and
// no temporary file is left.
TEST(SignalsE2E, SavePastTheFileSizeLimitFailsWithTheBox) {
  Terminal t;
  std::string program;
  for (int i = 0; i < 4000; ++i) program += "U  E      1\r\n";
  t.WriteFile("gross.kvx", program);
  t.Start("/bin/sh", {.args = {"-c", "ulimit -f 8; exec " + harness::BinDir() + "/kalvex gross"}});
  ASSERT_TRUE(t.WaitForText(2, 23, "   1: 1")) << t.Picture();
  t.Type("x");
  ASSERT_TRUE(t.WaitForText(1, 2, "xU  E      ")) << t.Picture();
  t.Press(Key::F2);
  ASSERT_TRUE(t.WaitForText(23, 12, " Datei nicht gespeichert ")) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 2, "xU  E      ")) << t.Picture();
  EXPECT_TRUE(t.Running());
  EXPECT_TRUE(t.WaitUntil([&] { return t.At(1, 24).ch == 15; }));  // still marked as changed
  EXPECT_EQ(t.ReadFile("gross.kvx"), program);
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(t.Dir())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}
