// "DOS shell" (Alt-S): the login shell runs in the terminal, its output stays
// on the terminal's own screen, and exit brings back the editor as it was; a
// shell that cannot start gives error 11.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/terminal_harness.h"

namespace {
using harness::Terminal;

const char* const Hint = "Geben Sie exit ein um zurück zu kommen ...";
const char* const Program = "U  E      1\r\n=  A      1\r\nPE         \r\n";

bool NssWrapperInstalled() {
  for (const char* dir : {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib",
                          "/usr/lib64"})
    if (std::filesystem::exists(std::string(dir) + "/libnss_wrapper.so")) return true;
  return false;
}

// The password database that the program sees names `shell` as the login
// shell of the current user.
harness::LaunchOptions WithLoginShell(Terminal& t, const std::string& shell,
                                      std::vector<std::string> args) {
  std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
  t.WriteFile("passwd", "kxuser:x:" + uid + ":" + gid + ":Kalvex:" + t.Dir() + ":" + shell + "\n");
  t.WriteFile("group", "kxgroup:x:" + gid + ":\n");
  std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  // The preloaded library comes before the sanitizer runtime.
  asan += (asan.empty() ? "" : ":") + std::string("verify_asan_link_order=0");
  harness::LaunchOptions o;
  o.args = std::move(args);
  o.env = {{"LD_PRELOAD", "libnss_wrapper.so"},
           {"NSS_WRAPPER_PASSWD", t.PathOf("passwd")},
           {"NSS_WRAPPER_GROUP", t.PathOf("group")},
           {"ASAN_OPTIONS", asan}};
  return o;
}

// The screen with the clock's digits left out (it may turn over meanwhile).
using Screen = std::vector<std::vector<harness::Cell>>;
::testing::AssertionResult SameScreen(const Terminal& t, const Screen& before) {
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      if (row == 0 && col >= 73 && col <= 77) continue;
      harness::Cell c = t.At(col, row);
      if (c.ch != before[row][col].ch || c.attr != before[row][col].attr)
        return ::testing::AssertionFailure() << "cell " << col << "," << row << " differs\n"
                                             << t.Picture();
    }
  return ::testing::AssertionSuccess();
}

class DosShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!NssWrapperInstalled()) GTEST_SKIP() << "libnss-wrapper is not installed (scripts/setup --tests)";
  }
  void StartEditor(const std::string& shell) {
    t.WriteFile("motor.kvx", Program);
    t.Start("kalvex", WithLoginShell(t, shell, {"motor"}));
    ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1"));
    ASSERT_TRUE(t.WaitForText(1, 4, "PE"));
    ASSERT_TRUE(t.WaitStable(100));
    before = t.Snapshot();
  }
  Terminal t;
  Screen before;
};

TEST_F(DosShellTest, ShellRunsAndExitReturnsToTheUnchangedEditor) {
  StartEditor("/bin/sh");
  t.Alt('s');
  // The hint stands where the terminal's cursor stood: the top left of the
  // fresh terminal's own screen.
  ASSERT_TRUE(t.WaitForText(0, 0, Hint)) << t.Picture();
  EXPECT_FALSE(t.AltScreen());
  t.Type("echo kx_$((6*7))\r");
  ASSERT_TRUE(t.WaitForTextAnywhere("kx_42"));

  // Ctrl-C belongs to the shell's command, not to the editor behind it.
  // It is sent once the shell has given the terminal to the command: sent
  // before, it would be the shell's own (a new prompt) and the test would
  // wait out the sleep.
  t.Type("sleep 30\r");
  ASSERT_TRUE(t.WaitUntil([&] { return t.ForegroundCommand() == "sleep"; })) << t.ForegroundCommand();
  t.Send("\x03");
  t.Type("echo after_$((1+1))\r");
  ASSERT_TRUE(t.WaitForTextAnywhere("after_2", 5000)) << t.Picture();

  // So does Ctrl-Z: the shell stops its command, the editor keeps waiting.
  t.Type("sleep 30\r");
  ASSERT_TRUE(t.WaitUntil([&] { return t.ForegroundCommand() == "sleep"; })) << t.ForegroundCommand();
  t.Send("\x1a");
  ASSERT_TRUE(t.WaitForTextAnywhere("Stopped", 5000)) << t.Picture();
  ASSERT_TRUE(t.WaitUntil([&] { return t.ForegroundCommand() == "sh"; })) << t.ForegroundCommand();
  t.Type("fg\r");
  ASSERT_TRUE(t.WaitUntil([&] { return t.ForegroundCommand() == "sleep"; })) << t.ForegroundCommand();
  t.Send("\x03");
  t.Type("echo still_$((2+1))\r");
  ASSERT_TRUE(t.WaitForTextAnywhere("still_3")) << t.Picture();
  EXPECT_FALSE(t.AltScreen());

  t.Type("exit\r");
  ASSERT_TRUE(t.WaitUntil([&] { return t.AltScreen() && SameScreen(t, before); }))
      << SameScreen(t, before).message();
  ASSERT_TRUE(t.WaitStable(150));
  EXPECT_TRUE(SameScreen(t, before)) << "no save question, no break: the editor as it was";

  // A second shell shows what the first one left. What is typed once the
  // editor's screen has gone reaches the shell as typed, even before the
  // shell has started: the terminal's own modes are back by then.
  t.Alt('s');
  ASSERT_TRUE(t.WaitUntil([&] { return !t.AltScreen(); }));
  ASSERT_TRUE(t.WaitForTextAnywhere("kx_42"));
  t.Type("exit\r");
  ASSERT_TRUE(t.WaitUntil([&] { return t.AltScreen() && SameScreen(t, before); }));

  t.Alt('e');
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 0);
  EXPECT_FALSE(t.AltScreen());
  EXPECT_TRUE(t.WaitForTextAnywhere("kx_42")) << "the shell's output is there at exit";
}

TEST_F(DosShellTest, AShellThatCannotStartGivesError11) {
  StartEditor(t.Dir() + "/no-such-shell");
  size_t written = t.Output().size();
  t.Alt('s');
  ASSERT_TRUE(t.WaitForText(23, 12, " Command.com liegt nicht im Root")) << t.Picture();
  EXPECT_EQ(t.Output().find("\x1b[?1049l", written), std::string::npos)
      << "with nothing to start, the terminal is never handed over";
  EXPECT_TRUE(t.Matches(23, 11, {"Fehler  11             Linie:   0"}));
  EXPECT_TRUE(t.AltScreen());
  // Only Esc closes the box.
  t.Press(harness::Key::Enter);
  t.Press(harness::Key::F2);
  t.Type("x");
  ASSERT_TRUE(t.WaitStable(150));
  EXPECT_TRUE(t.Matches(23, 12, {" Command.com liegt nicht im Root"}));
  t.Press(harness::Key::Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, before); })) << SameScreen(t, before).message();
  ASSERT_TRUE(t.Running());
  t.Alt('e');
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 0);
  // No shell ran, so the terminal's own screen is as the program found it.
  EXPECT_FALSE(t.AltScreen());
  EXPECT_EQ(t.Find(Hint).first, -1) << t.Picture();
}
}  // namespace

namespace {
// The hint goes where the terminal's cursor stood before the program took
// the screen: after what was written there, on the same line.
TEST_F(DosShellTest, TheHintStandsWhereTheCursorStood) {
  t.WriteFile("motor.kvx", Program);
  t.WriteFile("start.sh", "printf 'erste Zeile\\r\\nzweite Zeile\\r\\nvor: '\nexec \"$1\" motor\n");
  harness::LaunchOptions o = WithLoginShell(t, "/bin/sh", {t.PathOf("start.sh"), harness::BinDir() + "/kalvex"});
  t.Start("/bin/sh", o);
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1"));
  ASSERT_TRUE(t.WaitStable(100));
  t.Alt('s');
  ASSERT_TRUE(t.WaitForText(5, 2, Hint)) << t.Picture();
  EXPECT_TRUE(t.Matches(0, 0, {"erste Zeile", "zweite Zeile", "vor: "}));
  t.Type("exit\r");
  ASSERT_TRUE(t.WaitUntil([&] { return t.AltScreen(); }));
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1"));
  t.Alt('e');
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 0);
  EXPECT_TRUE(t.Matches(0, 2, {std::string("vor: ") + Hint})) << t.Picture();
}
}  // namespace
