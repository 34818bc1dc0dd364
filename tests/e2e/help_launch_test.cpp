// "Help" (Alt-H): the help viewer beside the program starts with the launch
// token and the editor comes back intact; a program of the same name in the
// current directory or on the PATH never runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/harness/terminal_harness.h"

namespace {
using harness::Terminal;

TEST(HelpLaunch, AltHStartsTheHelpViewerAndComesBack) {
  Terminal t;
  // A planted program where a careless launcher would look for it.
  t.WriteFile("tulmar", "#!/bin/sh\necho planted > planted.txt\n");
  chmod(t.PathOf("tulmar").c_str(), 0755);
  t.WriteFile("tulmar.exe", "#!/bin/sh\necho planted > planted.txt\n");
  chmod(t.PathOf("tulmar.exe").c_str(), 0755);
  t.WriteFile("motor.kvx", "U  E      1\r\nPE         \r\n");
  const char* path = std::getenv("PATH");
  t.Start("kalvex", {.args = {"motor"}, .env = {{"PATH", t.Dir() + ":" + (path ? path : "")}}});
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1"));
  ASSERT_TRUE(t.WaitStable(100));
  auto before = t.Snapshot();

  t.Alt('h');
  ASSERT_TRUE(t.WaitForTextAnywhere("Hilfe Menü")) << t.Picture();
  // Ctrl-Z stops the help viewer, not the editor; with nobody to continue
  // the two, the viewer goes on at once instead of hanging.
  t.Send("\x1a");
  ASSERT_TRUE(t.WaitStable(200));
  ASSERT_TRUE(t.WaitForTextAnywhere("Hilfe Menü")) << t.Picture();
  t.Type("1");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Find("Hilfe Menü").first < 0; })) << t.Picture();
  t.Press(harness::Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1"));
  ASSERT_TRUE(t.WaitStable(150));
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      if (row == 0 && col >= 73 && col <= 77) continue;  // the clock
      ASSERT_EQ(t.At(col, row).ch, before[row][col].ch) << col << "," << row << "\n" << t.Picture();
      ASSERT_EQ(t.At(col, row).attr, before[row][col].attr) << col << "," << row;
    }
  EXPECT_TRUE(t.AltScreen());
  EXPECT_FALSE(t.FileExists("planted.txt"));
  t.Alt('e');
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 0);
  EXPECT_FALSE(t.FileExists("planted.txt"));
}
TEST(HelpLaunch, NoHelpViewerBesideTheProgramIsNotReported) {
  Terminal t;
  // A copy of the program in a directory of its own, without tulmar beside
  // it; the working directory holds one that must not be taken instead.
  std::filesystem::create_directory(t.PathOf("bin"));
  std::filesystem::copy_file(harness::BinDir() + "/kalvex", t.PathOf("bin/kalvex"));
  t.WriteFile("tulmar", "#!/bin/sh\necho planted > planted.txt\n");
  chmod(t.PathOf("tulmar").c_str(), 0755);
  t.WriteFile("motor.kvx", "U  E      1\r\nPE         \r\n");
  t.Start(t.PathOf("bin/kalvex"), {.args = {"motor"}});
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1"));
  ASSERT_TRUE(t.WaitStable(100));
  auto before = t.Snapshot();
  size_t written = t.Output().size();
  t.Alt('h');
  ASSERT_TRUE(t.WaitStable(300));
  ASSERT_TRUE(t.AltScreen());
  EXPECT_EQ(t.Output().find("\x1b[?1049l", written), std::string::npos)
      << "with nothing to start, the terminal is never handed over";
  for (int row = 1; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      ASSERT_EQ(t.At(col, row).ch, before[row][col].ch) << col << "," << row << "\n" << t.Picture();
      ASSERT_EQ(t.At(col, row).attr, before[row][col].attr) << col << "," << row;
    }
  EXPECT_FALSE(t.FileExists("planted.txt"));
  // The editor still answers.
  t.Press(harness::Key::Right);
  ASSERT_TRUE(t.WaitForText(2, 23, "   1: 2")) << t.Picture();
  t.Alt('e');
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 0);
}
}  // namespace

// A termination or hang-up while the help viewer runs is acted on at once:
// the viewer is ended first, then the work rescued, not only once the user
// leaves the viewer (who may be gone with the terminal).
TEST(HelpLaunch, AnEndingSignalWhileTheHelpRunsEndsItAndRescuesTheWork) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    Terminal t;
    t.WriteFile("motor.kvx", "PE         \r\n");
    t.Start("kalvex", {.args = {"motor"}});
    ASSERT_TRUE(t.WaitForText(1, 2, "PE"));
    t.Type("X");
    ASSERT_TRUE(t.WaitForText(1, 2, "XPE"));
    t.Alt('h');
    ASSERT_TRUE(t.WaitForTextAnywhere("Hilfe Menü")) << t.Picture();
    t.Signal(sig);
    ASSERT_TRUE(t.WaitExit()) << t.Picture();
    EXPECT_EQ(t.ExitCode(), 0);
    EXPECT_EQ(t.ReadFile("motor.kvx.save"), "XPE        \r\n");
    EXPECT_EQ(t.ReadFile("motor.kvx"), "PE         \r\n");
  }
}
